// Every operation of the table clears CodErr and DesErr before it builds its parameter array,
// trapped or not: here the first parameter object cannot be made, because this test runs in
// gateway_no_framework_test, on the registration store without the gateway framework that
// NoFrameworkTest.cpp puts in place before anything loads.

#include "GatewayFixture.h"

#include <tuple>
#include <type_traits>

namespace qz::test {
namespace {

// Calls a stub member with an empty reference for every host argument; releases the reply.
template <class... P>
HRESULT callWithEmptyReferences(HRESULT (_InterfaceStub::*member)(P...), _InterfaceStub* stub) {
    std::tuple<std::remove_pointer_t<P>...> variables{};
    const HRESULT hr =
        std::apply([&](auto&... variable) { return (stub->*member)(&variable...); }, variables);
    if (auto* reply = std::get<sizeof...(P) - 1>(variables))
        reply->Release();
    return hr;
}

struct Member {
    const char* name;
    std::string logName;
    bool trapped;
    std::size_t parameters;
    HRESULT (*call)(_InterfaceStub*);
};

#define QZ_CATALOGUE_COUNT(Type, name, wire) +1
const Member members[] = {
#define QZ_OPERATION(member, name, logName, trap, route, result, ...)                                        \
    Member{#member, logName, trap, 0 QZ_FOR_EACH(QZ_CATALOGUE_COUNT, __VA_ARGS__),                           \
           [](_InterfaceStub* stub) {                                                                        \
               return callWithEmptyReferences(&_InterfaceStub::Interface_##member, stub);                    \
           }},
#include "operations/Operations.def"
#undef QZ_OPERATION
};

using CatalogueClearing = StubFixture;

TEST_F(CatalogueClearing, EveryMemberClearsCodErrAndDesErrBeforeItBuildsItsParameters) {
    gate->report = TestGate::Report{50011, u"d", true, u"Sessione scaduta"};
    for (const Member& member : members) {
        if (member.parameters == 0)
            continue; // testResources makes no parameter object
        SCOPED_TRACE(member.name);
        // an earlier operation leaves an error behind
        ComPtr<_ResourceReport> report;
        ASSERT_EQ(stub->Interface_testResources(report.put()), S_OK);
        ASSERT_EQ(codErr(), u"50011");
        ASSERT_EQ(desErr(), u"Sessione scaduta");
        const std::size_t invokes = gate->requests.size();
        const std::string logBefore = logFile();

        const HRESULT hr = member.call(stub.get());
        EXPECT_EQ(codErr(), u"");
        EXPECT_EQ(desErr(), u"");
        EXPECT_EQ(gate->requests.size(), invokes); // the error came before the invoke
        if (member.trapped) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(logFile(), logBefore + errorPathBlock(err::CantCreateObject,
                                                            "ActiveX component can't create object",
                                                            "QZ_VORTAK", member.logName));
        } else {
            EXPECT_EQ(raisedBy(hr).number, err::CantCreateObject);
            EXPECT_EQ(logFile(), logBefore);
        }
    }
}

} // namespace
} // namespace qz::test
