// Every member of the stub when the call fails: on a reply the stub cannot take (a record where
// the response belongs), which sends it down its error path, and with the service down.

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

// A reply that is no response is runtime error 13: a trapped member logs it under its log name
// and returns an empty reference; an untrapped one fails the host's call with it and writes
// nothing to the log.
TEST_F(CatalogueFailures, OnAReplyItCannotTakeTrappedMembersLogTheErrorAndUntrappedOnesRaiseIt) {
    reply("default.xml", replyEnvelope("<object type=\"QZ_VORTAK.Tabella\"></object>"));
    for (const CatalogueRow& row : catalogueRows()) {
        SCOPED_TRACE(row.member);
        const QzClientRun run = qzclient({"call", row.member});
        const std::string log = logFile();
        if (row.trapped) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.out, "CodErr: \"\"\nDesErr: \"\"\nReply: Nothing\n");
            EXPECT_NE(log.find("Numero Errore: 13\r\n"
                               "Descrizione errore: Type mismatch\r\n"
                               "Sorgente: InterfaceStub.QZ_VORTAK." +
                               row.logName + "\r\n"),
                      std::string::npos)
                << log;
            EXPECT_EQ(occurrences(log, "Sorgente"), 1u);
        } else {
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_EQ(run.out, "error 13 QZ_VORTAK: Type mismatch\n");
            EXPECT_EQ(log.find("Numero Errore: 13"), std::string::npos) << log;
            EXPECT_EQ(log.find("Sorgente"), std::string::npos) << log;
        }
        EXPECT_EQ(requests().back()["operation"].text, row.operation);
    }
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
