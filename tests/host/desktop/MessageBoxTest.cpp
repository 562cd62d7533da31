// Message boxes on a real display: the boxes the libraries show, and how a person answers
// them with the keyboard and the close box.

#include "DesktopFixture.h"

#include <gmock/gmock.h>

namespace qz::desktoptest {
namespace {

using ::testing::HasSubstr;

// Each test has a separate host process show a box, finds the window by its title, answers it and
// reads the answer from the host's output.
class MessageBoxTest : public DesktopTest {
protected:
    // The default button is counted from 0 in the order of the set, so 1 in "yesno" is No. The
    // changes apply to the environment of the host alone.
    std::unique_ptr<Program> startBox(const std::string& title, const std::string& icon,
                                      const std::string& buttons, int defaultButton, const std::string& text,
                                      const Environment& changes = {}) {
        return startScenario({"box", title, icon, buttons, std::to_string(defaultButton), text}, changes);
    }
};

// The screen of the tests' display.
constexpr int screenWidth = 1024, screenHeight = 768;

// Boxes as the libraries show them (the others come through the libraries themselves, in
// the tests of qzclient, of the error form and below); Return answers the default button.
TEST_F(MessageBoxTest, BoxesShowTheirTitleAndAnswerReturnWithTheDefault) {
    struct Box {
        const char* screenshot;
        const char* title;
        const char* icon;
        const char* buttons;
        int defaultButton;
        const char* text;
        const char* answer;
    };
    // The second box has No as its default, so a Return that simply pressed the first button would
    // be noticed.
    const Box boxes[] = {
        {"box-error-in", "QZ_VORTAK", "none", "ok", 0, "Error in Interface_autentica", "OK"},
        {"box-information", "Informazione", "information", "yesno", 1, "Prima riga\r\nSeconda riga", "No"},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.title);
        auto host = startBox(b.title, b.icon, b.buttons, b.defaultButton, b.text);
        const Window box = waitForWindow(b.title, host.get());
        EXPECT_EQ(box.title(), b.title);
        const Image shot = box.screenshot(b.screenshot);
        EXPECT_GT(shot.width, 100);
        box.press({"Return"});
        EXPECT_THAT(finished(*host).out, HasSubstr(std::string("answer: ") + b.answer));
    }
}

TEST_F(MessageBoxTest, KeysMoveBetweenButtonsAndPressThem) {
    struct Case {
        const char* buttons;
        int defaultButton;
        std::vector<std::string> keys;
        const char* answer;
    };
    // Tab goes to the next button and from the last back to the first: from No it reaches Yes. Two
    // Tabs lead from Abort to Ignore, which the space bar then presses. An access key answers by
    // itself, without Return. Escape means Cancel where there is one, and OK in a box that has
    // only OK.
    const Case cases[] = {
        {"yesno", 0, {"Tab", "Return"}, "No"},
        {"yesno", 1, {"Tab", "Return"}, "Yes"},
        {"yesno", 0, {"n"}, "No"}, // the access key of the button
        {"yesnocancel", 2, {"Return"}, "Cancel"},
        {"okcancel", 0, {"Escape"}, "Cancel"},
        {"ok", 0, {"Escape"}, "OK"},
        {"abortretryignore", 0, {"Tab", "Tab", "space"}, "Ignore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.buttons) + " " + c.keys.front());
        // The boxes share one title, so each host has to be finished before the next one starts,
        // or the wrong window could be found.
        auto host = startBox("Tasti", "question", c.buttons, c.defaultButton, "Quale?");
        waitForWindow("Tasti", host.get()).press(c.keys);
        EXPECT_THAT(finished(*host).out, HasSubstr(std::string("answer: ") + c.answer));
    }
}

TEST_F(MessageBoxTest, TheCloseBoxAnswersOkOrCancelAndWaitsOnYesNo) {
    auto ok = startBox("Chiudi", "information", "ok", 0, "Solo OK");
    waitForWindow("Chiudi", ok.get()).closeBox();
    EXPECT_THAT(finished(*ok).out, HasSubstr("answer: OK"));

    auto question = startBox("Chiudi", "critical", "yesno", 0, "Sì o no?");
    const Window box = waitForWindow("Chiudi", question.get());
    box.closeBox();
    // When all is well this waits the full second. It is also false if the host ended without an
    // answer, so the box must be seen to be still visible afterwards.
    EXPECT_FALSE(question->waitForOutput("answer", Seconds(1)))
        << "a Yes/No box has no answer for its close box";
    EXPECT_TRUE(box.visible());
    // The box has to remain usable after the ignored close: Tab moves from Yes to No and Return
    // presses it.
    box.press({"Tab", "Return"});
    EXPECT_THAT(finished(*question).out, HasSubstr("answer: No"));
}

// A long path breaks inside its words; a text taller than the screen scrolls, with the buttons
// below it in sight (the focused OK's dark rim at the box's foot).
TEST_F(MessageBoxTest, ALongPathAndAVeryLongTextStayOnTheScreen) {
    // The folders contain no spaces, so there is no natural place to break the path. The loop goes
    // past 440 characters and the resize cuts back to exactly that; a shorter string would be
    // padded with null characters instead.
    std::string path;
    for (int folder = 0; path.size() < 440; ++folder) {
        path += "\\cartella_" + std::to_string(folder) + "_degli_archivi_delle_visite";
    }
    path.resize(440);
    std::string tall;
    // This makes 184 lines, the last one cut short. On a screen 768 pixels high that would leave
    // about 4 pixels a line, so the text cannot be shown without scrolling.
    for (int line = 1; tall.size() < 10'892; ++line) {
        tall += "Riga " + std::to_string(line) + " della risposta del servizio, che non finisce mai.\r\n";
    }
    tall.resize(10'892);
    struct Case {
        const char* screenshot;
        std::string text;
    };
    const Case cases[] = {
        {"box-long-path", "ERRORE : 76 - Path not found: " + path},
        {"box-long-text", tall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenshot);
        auto host = startBox("Troppo lungo", "critical", "ok", 0, c.text);
        const Window box = waitForWindow("Troppo lungo", host.get());
        const auto [width, height] = box.size();
        EXPECT_LE(width, screenWidth);
        EXPECT_LE(height, screenHeight);
        const Image shot = box.screenshot(c.screenshot);
        // The size alone would not show that the button can be seen. In the middle column, 35
        // pixels above the foot of the box, the rim of the only button has to be black; in a box
        // 768 high that is row 733.
        EXPECT_EQ(shot.at(width / 2, height - 12 - 23), 0x000000u) << "the top of OK's rim";
        box.press({"Return"});
        EXPECT_THAT(finished(*host).out, HasSubstr("answer: OK"));
    }
}

// The captions follow the user's language: their access keys show it.
TEST_F(MessageBoxTest, TheButtonsSpeakTheUsersLanguage) {
    struct Case {
        std::vector<std::string> locale;
        const char* buttons;
        const char* key;
        const char* answer;
        const char* screenshot;
    };
    // The default button is 1 in all cases, No or Retry, and no case expects that answer, so the
    // answer must come from the access key. The key tells the languages apart: Abort is "i" in
    // Italian and "a" in English. The last case has no locale setting at all and falls back to
    // English.
    const Case cases[] = {
        {{"LANG=it_IT.UTF-8"}, "yesnocancel", "s", "Yes", "box-italiano-si-no-annulla"},
        {{"LC_ALL=it_IT.UTF-8", "LANG=en_US.UTF-8"},
         "abortretryignore",
         "g",
         "Ignore",
         "box-italiano-interrompi"},
        {{"LC_MESSAGES=it_CH", "LANG=en_US.UTF-8"}, "abortretryignore", "i", "Abort", nullptr},
        {{"LC_ALL=C", "LANG=it_IT.UTF-8"}, "yesno", "y", "Yes", "box-english-yes-no"},
        {{"LANG=en_GB.UTF-8"}, "abortretryignore", "a", "Abort", nullptr},
        {{}, "yesno", "y", "Yes", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.buttons) + " " + c.key);
        // The four variables are removed first and the case's own are set afterwards, so the
        // locale of the person running the tests has no influence.
        auto host = startBox("Lingua", "question", c.buttons, 1, "Quale bottone?",
                             {c.locale, {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}});
        const Window box = waitForWindow("Lingua", host.get());
        if (c.screenshot != nullptr) {
            box.screenshot(c.screenshot);
        }
        box.press({c.key});
        // If the key pressed nothing, the box stays open and this gives up after 20 seconds. The
        // host is then killed when its Program is destroyed.
        EXPECT_TRUE(host->waitForOutput(std::string("answer: ") + c.answer, Seconds(20))) << host->out();
    }
}

// A box whose close box has no answer (Yes/No, Abort/Retry/Ignore) offers no close function.
TEST_F(MessageBoxTest, OnlyABoxWhoseCloseBoxAnswersOffersToClose) {
    // The sets with true contain a Cancel button or have OK as their only one, which gives the
    // close box an answer.
    const std::pair<const char*, bool> cases[] = {
        {"ok", true},          {"okcancel", true}, {"yesnocancel", true},
        {"retrycancel", true}, {"yesno", false},   {"abortretryignore", false},
    };
    for (const auto& [buttons, closes] : cases) {
        SCOPED_TRACE(buttons);
        auto host = startBox("Chiudere", "question", buttons, 0, "Si chiude?");
        const Window box = waitForWindow("Chiudere", host.get());
        EXPECT_EQ(offersClose(box.motifHints()), closes);
        EXPECT_EQ(box.atoms("_NET_WM_WINDOW_TYPE"), std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"});
        // The host has no other window here that the box could belong to.
        EXPECT_EQ(box.transientFor(), "");
        box.press({"Return"});
        // The output does not matter, but the host must be gone before the next box with the same
        // title appears.
        finished(*host);
    }
}

TEST_F(MessageBoxTest, TheLogHandlerSaysItWasNotStarted) {
    auto host = startScenario({"not-initialised"});
    const Window box = waitForWindow("ERROR", host.get());
    box.screenshot("box-log-handler");
    box.press({"Return"});
    // The box does not end the program: once it is answered, the call returns to the scenario,
    // which reports it.
    EXPECT_THAT(finished(*host).out, HasSubstr("LogLoadHeader returned"));
}

} // namespace
} // namespace qz::desktoptest
