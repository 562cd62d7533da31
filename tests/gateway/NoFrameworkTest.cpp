// The stub in a process where the gateway framework cannot be loaded: a parameter object that
// cannot be created. Runs on a registration store without Tessaro, made before anything loads.

#include "GatewayFixture.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace qz::test {
namespace {

// A copy of the build's store without Tessaro's entries, in place before any creation.
class StoreWithoutFramework : public ::testing::Environment {
public:
    void SetUp() override {
        const char* store = std::getenv("QZCOM_REGISTRY");
        ASSERT_NE(store, nullptr) << "run with the build's store in QZCOM_REGISTRY";
        temp_.emplace("qz-store");
        const std::filesystem::path registry = *temp_ / "registry.txt";
        std::ifstream in(store);
        std::ofstream out(registry);
        for (std::string line; std::getline(in, line);)
            if (line.find("Tessaro") == std::string::npos)
                out << line << "\n";
        out.close();
        ::setenv("QZCOM_REGISTRY", registry.c_str(), 1);
    }
    void TearDown() override { temp_.reset(); }

private:
    std::optional<testsupport::TempFolder> temp_;
};
const auto* const storeWithoutFramework = ::testing::AddGlobalTestEnvironment(new StoreWithoutFramework);

using NoFramework = StubFixture;

// The clearing step runs before the parameter array is built, so an error while the parameters
// are made leaves no earlier operation's CodErr and DesErr in place.
TEST_F(NoFramework, AnErrorWhileBuildingParametersLeavesNoEarlierError) {
    gate->report = TestGate::Report{50011, u"d", true, u"Sessione scaduta"};
    ComPtr<_ResourceReport> report;
    ASSERT_EQ(stub->Interface_testResources(report.put()), S_OK); // no parameter object needed
    ASSERT_EQ(codErr(), u"50011");
    ASSERT_EQ(desErr(), u"Sessione scaduta");

    const ComPtr<TestString> user = make<TestString>(u"mrossi");
    wrappedString* u = user.get();
    wrappedLong* s = nullptr;
    ComPtr<_VortakResponse> reply;
    ASSERT_EQ(stub->Interface_elencoPraticaDebitoria(&u, &s, &u, reply.put()), S_OK);
    EXPECT_FALSE(reply);
    EXPECT_EQ(codErr(), u"");
    EXPECT_EQ(desErr(), u"");
    EXPECT_EQ(gate->requests.size(), 1u); // the invoke was never reached
    const std::string block = errorPathBlock(429, "ActiveX component can't create object", "QZ_VORTAK",
                                             "Interface_elencoPraticaDebitoria");
    EXPECT_NE(logFile().find(block), std::string::npos) << logFile();

    // an untrapped member clears as well, then fails the host's call
    ASSERT_EQ(stub->Interface_testResources(report.put()), S_OK);
    ASSERT_EQ(codErr(), u"50011");
    _VisitaDebitoInformativo* v = nullptr;
    const HRESULT hr = stub->Interface_aggiornaVisitaDebitoInformativo(&u, &s, &v, reply.put());
    EXPECT_EQ(raisedBy(hr).number, err::CantCreateObject);
    EXPECT_EQ(codErr(), u"");
    EXPECT_EQ(desErr(), u"");
}

} // namespace
} // namespace qz::test
