// Message boxes on a real display: the boxes the libraries show, and how a person answers
// them with the keyboard and the close box.

#include "DesktopFixture.h"

#include <gmock/gmock.h>

namespace qz::desktoptest {
namespace {

using ::testing::HasSubstr;

class MessageBoxTest : public DesktopTest {
protected:
    std::unique_ptr<Program> startBox(const std::string& title, const std::string& icon,
                                      const std::string& buttons, int defaultButton,
                                      const std::string& text) {
        return startScenario({"box", title, icon, buttons, std::to_string(defaultButton), text});
    }
};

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
    EXPECT_FALSE(question->waitForOutput("answer", Seconds(1)))
        << "a Yes/No box has no answer for its close box";
    EXPECT_TRUE(box.visible());
    box.press({"Tab", "Return"});
    EXPECT_THAT(finished(*question).out, HasSubstr("answer: No"));
}

TEST_F(MessageBoxTest, TheLogHandlerSaysItWasNotStarted) {
    auto host = startScenario({"not-initialised"});
    const Window box = waitForWindow("ERROR", host.get());
    box.screenshot("box-log-handler");
    box.press({"Return"});
    EXPECT_THAT(finished(*host).out, HasSubstr("LogLoadHeader returned"));
}

} // namespace
} // namespace qz::desktoptest
