// The same hosts without a display, or told to stay headless: nothing waits for a person,
// and no toolkit is loaded.

#include "DesktopFixture.h"

#include <gmock/gmock.h>

namespace qz::desktoptest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const Environment noDisplay{{}, {"DISPLAY", "WAYLAND_DISPLAY"}};

class WithoutDisplayTest : public DesktopTest {};

TEST_F(WithoutDisplayTest, TheScenariosFinishAtOnceWithTheDefaultAnswers) {
    struct Case {
        std::vector<std::string> words;
        const char* answer;
    };
    const Case cases[] = {
        {{"event", logs.str(), "Senza schermo"}, "WriteEvent: True"},
        {{"box", "Ignora Evento", "critical", "yesno", "0", "Desideri ignorare l'errore ?"}, "answer: Yes"},
        {{"not-initialised"}, "LogLoadHeader returned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.front());
        std::vector<std::string> words = c.words;
        words.push_back("--libraries");
        auto host = startScenario(words, noDisplay);
        const Finished end = finished(*host);
        EXPECT_EQ(end.status, 0);
        EXPECT_THAT(end.out, HasSubstr(c.answer));
        EXPECT_THAT(end.out, HasSubstr("loaded libfltk: no"));
        EXPECT_THAT(end.out, HasSubstr("loaded libX11: no"));
        EXPECT_THAT(end.err, HasSubstr("(headless: "));
    }

    auto client = std::make_unique<Program>(
        std::vector<std::string>{QZ_QZCLIENT_PATH, "--config", (logs / "assente.xml").string(), "--log-dir",
                                 logs.str(), "call", "autentica", "userName=mrossi"},
        noDisplay);
    const Finished end = finished(*client);
    EXPECT_EQ(end.status, 3);
    EXPECT_THAT(end.err, HasSubstr("\"FILE CONFIGURAZIONE QZ NON TROVATO\" (critical, OK)"));
}

TEST_F(WithoutDisplayTest, ADisplayThatCannotBeOpenedLeavesTheHostHeadlessWithOneLine) {
    auto host = startScenario({"box", "Titolo", "none", "ok", "0", "Testo", "--libraries"},
                              {{"DISPLAY=:4093"}, {"WAYLAND_DISPLAY"}});
    const Finished end = finished(*host);
    EXPECT_THAT(end.out, HasSubstr("answer: OK"));
    EXPECT_THAT(end.out, HasSubstr("loaded libfltk: no"));
    EXPECT_THAT(end.err, HasSubstr("qzhost: cannot open the X display :4093: headless\n"));
    EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 4) << "that line, then the headless box\n"
                                                                   << end.err;
}

TEST_F(WithoutDisplayTest, QzhostUiChoosesTheBackend) {
    auto headless = startScenario({"box", "Titolo", "none", "ok", "0", "Testo", "--libraries"},
                                  {{"QZHOST_UI=headless"}, {}});
    const Finished end = finished(*headless);
    EXPECT_THAT(end.out, HasSubstr("loaded libfltk: no"));
    EXPECT_THAT(end.err, HasSubstr("(headless: the default button)"));

    // And desktop takes the display, from a helper: the host itself maps neither the toolkit
    // nor Xlib.
    auto quiet = startScenario({"box", "Titolo", "none", "ok", "0", "Testo", "--libraries"},
                               {{"QZHOST_UI=desktop"}, {}});
    const Window box = waitForWindow("Titolo", quiet.get());
    box.press({"Return"});
    const Finished shown = finished(*quiet);
    EXPECT_THAT(shown.out, HasSubstr("answer: OK"));
    EXPECT_THAT(shown.out, HasSubstr("loaded libqzhost-desktop: yes"));
    EXPECT_THAT(shown.out, HasSubstr("loaded libfltk: no"));
    EXPECT_THAT(shown.out, HasSubstr("loaded libX11: no"));
}

} // namespace
} // namespace qz::desktoptest
