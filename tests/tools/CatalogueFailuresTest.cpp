// Every member of the stub when the call cannot reach the service: without a delegate
// gate (the configuration file is missing, so PortaDelegata stays empty) and with the service
// down.

#include "CatalogueTable.h"
#include "QzClientSession.h"

namespace qz::test {
namespace {

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

using CatalogueFailures = QzClientSession;

// The invoke of an empty PortaDelegata is runtime error 91: a trapped member logs it under its
// log name and returns an empty reference; an untrapped one fails the host's call with it and
// writes nothing to the log.
TEST_F(CatalogueFailures, WithoutAGateTrappedMembersLogTheErrorAndUntrappedOnesRaiseIt) {
    const std::filesystem::path missing = folder / "missing.xml";
    for (const CatalogueRow& row : catalogueRows()) {
        SCOPED_TRACE(row.member);
        const QzClientRun run = qzclient(missing, {"call", row.member});
        const std::string log = logFile();
        if (row.trapped) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, "CodErr: \"\"\nDesErr: \"\"\nReply: Nothing\n");
            EXPECT_NE(log.find("Numero Errore: 91\r\n"
                               "Descrizione errore: Object variable or With block variable not set\r\n"
                               "Sorgente: InterfaceStub.QZ_VORTAK." +
                               row.logName + "\r\n"),
                      std::string::npos)
                << log;
            EXPECT_EQ(occurrences(log, "Sorgente"), 1u);
        } else {
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(run.out, "error 91 QZ_VORTAK: Object variable or With block variable not set\n");
            EXPECT_EQ(log.find("Numero Errore: 91"), std::string::npos) << log;
            EXPECT_EQ(log.find("Sorgente"), std::string::npos) << log;
        }
        // the start-up did run: the missing configuration is in the log
        EXPECT_NE(log.find("Numero Errore: 50001\r\n"), std::string::npos);
    }
    EXPECT_TRUE(requests().empty());
}

// A service that does not answer is an error the gate reports, not one it raises: every member,
// trapped or not, returns an empty reference with the gate's error in CodErr and DesErr, and
// none takes its error path.
TEST_F(CatalogueFailures, WithTheServiceDownEveryMemberReturnsTheGatesError) {
    stopService();
    for (const CatalogueRow& row : catalogueRows()) {
        SCOPED_TRACE(row.member);
        const QzClientRun run = qzclient({"call", row.member});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.starts_with("CodErr: \"50005\"\nDesErr: \"operation " + row.operation + ": "))
            << run.out;
        EXPECT_TRUE(run.out.ends_with("\"\nReply: Nothing\n")) << run.out;
        const std::string log = logFile();
        EXPECT_NE(log.find("Numero Errore: 50005\r\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("Sorgente"), std::string::npos) << log;
    }
}

} // namespace
} // namespace qz::test
