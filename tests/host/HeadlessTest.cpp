/*
 * Checks the user interface that works without a display, and the rule that chooses between it and
 * the desktop one. Message boxes and forms return at once and describe themselves on standard
 * error, which the tests capture and search. The form and the recording handler come from the
 * shared fixture, so the event order can be compared as well as the text.
 */
#include "FormFixture.h"
#include "qzhost/UserInterface.h"
#include "support/ScopedEnv.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace qz::host;
using ::testing::HasSubstr;

TEST(Headless, MessageBoxTakesItsDefaultAtOnceAndSaysWhatItShowed) {
    HeadlessUserInterface ui;
    ::testing::internal::CaptureStderr();
    // The last field is the index of the default button, counted from 0.
    const MessageAnswer ok = ui.messageBoxes().show({u"Non è stato trovato il file.\r\nSelezionare il file.",
                                                     u"FILE CONFIGURAZIONE QZ NON TROVATO",
                                                     MessageIcon::Critical, MessageButtons::Ok, 0});
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, MessageAnswer::Ok);
    EXPECT_THAT(said, HasSubstr("\"FILE CONFIGURAZIONE QZ NON TROVATO\" (critical, OK)"));
    // The message's CR LF splits it into two indented lines, and the carriage return isn't
    // printed.
    EXPECT_THAT(said, HasSubstr("    Non è stato trovato il file.\n"));
    EXPECT_THAT(said, HasSubstr("    Selezionare il file.\n"));
    EXPECT_THAT(said, HasSubstr("answered OK"));
}

TEST(Headless, QuestionsTakeTheirDefaultButton) {
    HeadlessUserInterface ui;
    struct Case {
        MessageButtons buttons;
        int defaultButton;
        MessageAnswer answer;
    };
    // The index follows the order of the buttons: 1 in YesNo is No, and 2 in YesNoCancel is
    // Cancel. YesNo has no button 5, so the answer falls back to Yes.
    const Case cases[] = {
        {MessageButtons::YesNo, 0, MessageAnswer::Yes},
        {MessageButtons::YesNo, 1, MessageAnswer::No},
        {MessageButtons::YesNo, 5, MessageAnswer::Yes}, // outside the set: the first
        {MessageButtons::OkCancel, 1, MessageAnswer::Cancel},
        {MessageButtons::YesNoCancel, 2, MessageAnswer::Cancel},
        {MessageButtons::AbortRetryIgnore, 0, MessageAnswer::Abort},
        {MessageButtons::RetryCancel, 0, MessageAnswer::Retry},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        const MessageAnswer answer =
            ui.messageBoxes().show({u"Desideri ignorare l'errore ?", u"Ignora Evento", MessageIcon::Critical,
                                    c.buttons, c.defaultButton});
        // The capture has to end in each pass, as googletest allows one capture of standard error
        // at a time.
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << buttonsName(c.buttons) << " " << c.defaultButton;
        EXPECT_THAT(said, HasSubstr(std::string("answered ") + answerName(c.answer)));
        EXPECT_THAT(said, HasSubstr(buttonsName(c.buttons)));
    }
}

TEST(Headless, FormIsClosedWithoutAClickAndDescribedOnStandardError) {
    HeadlessUserInterface ui;
    NotingEvents events;
    ::testing::internal::CaptureStderr();
    const FormOutcome outcome = ui.windows().showModal(errorLikeForm(), events);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(outcome, FormOutcome::Closed);
    // The reason is "user" although nobody clicked, because the form's own code did not ask for
    // the unload.
    EXPECT_EQ(events.noted, (std::vector<std::string>{"load", "queryUnload user", "unload"}));
    EXPECT_THAT(said, HasSubstr("modal form \"FrmShowError\" \"Errore\" (6525 x 3660 twips)"));
    EXPECT_THAT(said, HasSubstr("command button CmdSalva \"Salva su Clipboard\""));
    // The prefix "qzhost: " is repeated on each line of the text box, so the searched text has to
    // contain it between the two lines of the message.
    EXPECT_THAT(
        said, HasSubstr("text box Text1:\nqzhost:     Tipo Evento: ERRORE\nqzhost:     Numero Errore: 5\n"));
    EXPECT_THAT(said, HasSubstr("closed without a click"));
}

TEST(Headless, AFormThatRefusesToCloseIsClosedAnyway) {
    HeadlessUserInterface ui;
    NotingEvents events;
    // The refusal is asked for and noted, but then passed over: nobody is there to close the form
    // later, and showModal() has to return.
    events.allowUnload = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui.windows().showModal(errorLikeForm(), events), FormOutcome::Closed);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(events.noted, (std::vector<std::string>{"load", "queryUnload user", "unload"}));
}

TEST(Headless, ClipboardLivesInTheProcess) {
    HeadlessUserInterface ui;
    Clipboard& clipboard = ui.clipboard();
    EXPECT_EQ(clipboard.text(), u"");
    // A new text replaces the old one instead of being added to it, and clear() leads back to the
    // empty text of the start.
    clipboard.setText(u"riga 1\r\nriga 2");
    EXPECT_EQ(clipboard.text(), u"riga 1\r\nriga 2");
    clipboard.setText(u"altro");
    EXPECT_EQ(clipboard.text(), u"altro");
    clipboard.clear();
    EXPECT_EQ(clipboard.text(), u"");
}

TEST(UserInterfaceChoice, DisplayAndBuildDecideUnlessForced) {
    struct Case {
        const char* setting;
        bool display;
        bool built;
        UserInterfaceKind kind;
        bool noted;
    };
    // With no setting, Desktop needs both a display and a build that has it. The setting "desktop"
    // does without the display but not without the build: there the choice falls back to Headless
    // with a note. An unknown word is noted and otherwise ignored, while an empty one counts as
    // unset.
    const Case cases[] = {
        {nullptr, false, false, UserInterfaceKind::Headless, false},
        {nullptr, true, false, UserInterfaceKind::Headless, false},
        {nullptr, false, true, UserInterfaceKind::Headless, false},
        {nullptr, true, true, UserInterfaceKind::Desktop, false},
        {"headless", true, true, UserInterfaceKind::Headless, false},
        {"desktop", false, true, UserInterfaceKind::Desktop, false},
        {"desktop", true, false, UserInterfaceKind::Headless, true},
        {"bogus", true, true, UserInterfaceKind::Desktop, true},
        {"", false, false, UserInterfaceKind::Headless, false},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so that a note left by an earlier one can't be counted.
        std::string note;
        EXPECT_EQ(chooseUserInterface(c.setting, c.display, c.built, &note), c.kind)
            << (c.setting ? c.setting : "(unset)") << " " << c.display << c.built;
        EXPECT_EQ(!note.empty(), c.noted) << note;
    }
}

TEST(UserInterfaceChoice, WithoutADisplayTheProcessIsHeadless) {
    // The setting is unset along with both display variables, since it could force another choice
    // on the machine that runs the test.
    const qz::testsupport::ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
        setting("QZHOST_UI", nullptr);
    EXPECT_STREQ(makeUserInterface()->name(), "headless");
}

} // namespace
