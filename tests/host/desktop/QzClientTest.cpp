// qzclient, a host of the main library, on a real display: what a person sees when the
// gateway's configuration is missing or cannot be read, and that the host then ends, once it
// has been answered, saying that the library did not start.

#include "DesktopFixture.h"

#include <fstream>
#include <gmock/gmock.h>

namespace qz::desktoptest {
namespace {

using ::testing::HasSubstr;

class QzClientTest : public DesktopTest {
protected:
    std::unique_ptr<Program> startClient(const std::vector<std::string>& options) {
        std::vector<std::string> argv{QZ_QZCLIENT_PATH};
        argv.insert(argv.end(), options.begin(), options.end());
        for (const char* word : {"call", "autentica", "userName=mrossi"}) {
            argv.push_back(word);
        }
        return std::make_unique<Program>(argv);
    }
};

TEST_F(QzClientTest, AMissingConfigurationShowsItsBoxAndTheHostGoesOn) {
    auto client = startClient({"--config", (logs / "assente.xml").string(), "--log-dir", logs.str()});
    const Window box = waitForWindow("FILE CONFIGURAZIONE QZ NON TROVATO", client.get());
    box.screenshot("qzclient-configuration-missing");
    box.press({"Return"});
    const Finished end = finished(*client);
    EXPECT_EQ(end.status, 3) << end.out << end.err;
    EXPECT_EQ(end.out, "library did not start: 50001 configuration file not found: " +
                           (logs / "assente.xml").string() + "\n");
}

// The box fails with its display: the start-up takes its error routine, logs the failure and
// shows it in the error form, headless now; the host ends as for a library that did not start.
TEST_F(QzClientTest, TheConfigurationBoxLostWithItsDisplayIsAFailureTheHostReports) {
    auto client = startClient({"--config", (logs / "assente.xml").string(), "--log-dir", logs.str()});
    waitForWindow("FILE CONFIGURAZIONE QZ NON TROVATO", client.get());
    VirtualDisplay::kill();
    const Finished end = finished(*client);
    EXPECT_EQ(end.status, 3) << end.out << end.err;
    EXPECT_EQ(end.out, "library did not start: 50001 configuration file not found: " +
                           (logs / "assente.xml").string() + "\n");
    EXPECT_THAT(end.err,
                HasSubstr("qzhost: cannot open the X display " + VirtualDisplay::name() + ": headless\n"));
    const std::string log = readFile(logs / "QZ_VORTAK.Log");
    EXPECT_THAT(log, HasSubstr("Numero Errore: 57\r\n"));
    EXPECT_THAT(log, HasSubstr(".initPortaDelegata"));
}

TEST_F(QzClientTest, AnUnreadableConfigurationShowsTheErrorForm) {
    const std::filesystem::path config = logs / "gateway.xml";
    std::ofstream(config) << "questo non e' XML";
    auto client = startClient({"--config", config.string(), "--log-dir", logs.str()});
    const Window form = waitForWindow("Errore", client.get());
    form.screenshot("qzclient-configuration-unreadable");
    form.click(8 + 52, 208 + 12); // Salva su Clipboard
    const Finished end = finished(*client);
    EXPECT_EQ(end.status, 3) << end.out << end.err;
    EXPECT_THAT(end.out, HasSubstr("library did not start: 50002 configuration file "));
    const std::string pasted = pasteClipboard();
    EXPECT_THAT(pasted, HasSubstr("Tipo Evento: ERRORE - Data: "));
    EXPECT_THAT(pasted, HasSubstr("Numero Errore: 50002\n"));
    EXPECT_THAT(pasted, HasSubstr("initPortaDelegata"));
}

TEST_F(QzClientTest, NoConfigurationNameAndAMissingLogFolderAskOneAfterTheOther) {
    auto empty = startClient({});
    const Window ask = waitForWindow("QZ_VORTAK", empty.get());
    ask.screenshot("qzclient-valorizzare");
    ask.press({"Return"});
    EXPECT_EQ(finished(*empty).status, 3) << "no stub without a configuration";

    auto noLogs =
        startClient({"--config", (logs / "assente.xml").string(), "--log-dir", (logs / "manca").string()});
    const Window logError = waitForWindow("QZ_VORTAK", noLogs.get());
    logError.screenshot("qzclient-errore-log");
    logError.press({"Return"});
    waitForWindow("FILE CONFIGURAZIONE QZ NON TROVATO", noLogs.get()).press({"Return"});
    const Finished end = finished(*noLogs);
    EXPECT_EQ(end.status, 3);
    EXPECT_THAT(end.out, HasSubstr("library did not start: 50001 ")) << "found out without the log";
}

} // namespace
} // namespace qz::desktoptest
