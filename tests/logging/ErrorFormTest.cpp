// The error form FrmShowError, shown by a handler of log type 2 and driven by scripted users.

#include "LoggingFixture.h"

#include <array>

namespace lumvek::test {
namespace {

using qz::host::ControlKind;
using qz::host::FormAction;
using qz::host::FormOutcome;
using qz::host::MessageAnswer;

// Every test starts from a handler already initialised with log type 2, for which an error event
// opens the form. A test queues the user's actions as a script, writes one event, and then reads
// what the scripted window host, clipboard and message boxes recorded.
class ErrorFormTest : public LoggingFixture {
protected:
    // The clipboard is filled beforehand so that a test can tell an untouched clipboard from one
    // the form emptied. The check uses EXPECT because the ASSERT macros of GoogleTest return from
    // the function, which a constructor does not allow.
    ErrorFormTest() {
        scripted.clipboard().contents = u"what the user had copied";
        EXPECT_EQ(initialize({.type = 2}), S_OK);
    }
    // Shows the form for one error event under the given user actions.
    const qz::host::ScriptedWindowHost::Showing& show(std::vector<FormAction> actions) {
        // The script has to be queued before the event is written: the form is shown and driven
        // inside writeEvent, so by the time that returns the showing is already recorded. An empty
        // list is a valid script too, for a user who does nothing.
        scripted.windows().scripts.push_back(std::move(actions));
        // The text and the code must stay the same as those in message(), which rebuilds the block
        // expected in the form.
        EXPECT_TRUE(writeEvent(u"Messaggio", u"42", 30).returned);
        EXPECT_FALSE(scripted.windows().shown.empty());
        // The result refers to the newest element of shown. Finish with it before calling show
        // again, which appends to the same container.
        return scripted.windows().shown.back();
    }
    std::u16string message() const {
        // The block ends with a carriage return and a line feed. Cutting those two characters
        // gives the text the form holds, which has no final line end.
        const std::string b = errorBlock("42", "Messaggio");
        return qz::fromUtf8(b.substr(0, b.size() - 2));
    }
};

TEST_F(ErrorFormTest, LayoutAndMessage) {
    const auto& showing = show({});
    const qz::host::FormDescription& form = showing.form;
    EXPECT_EQ(form.name, u"FrmShowError");
    EXPECT_EQ(form.caption, u"Errore");
    EXPECT_EQ(form.width, 6525);
    EXPECT_EQ(form.height, 3660);
    EXPECT_EQ(form.icon, qz::host::FormIcon::Warning);
    struct Expected {
        ControlKind kind;
        std::u16string_view name, caption, container;
        int left, top, width, height;
    };
    // The order counts, since the loop compares by index and the multiLine check below relies on
    // Text1 being at index 1. Text1 lies inside Frame1 and its position is relative to it: 120 +
    // 6015 leaves a margin of 120 in the frame's width of 6255, and 240 + 2535 leaves 120 in its
    // height of 2895.
    const Expected controls[] = {
        {ControlKind::Frame, u"Frame1", u"Messaggio di errore", u"", 120, 120, 6255, 2895},
        {ControlKind::TextBox, u"Text1", u"", u"Frame1", 120, 240, 6015, 2535},
        {ControlKind::CommandButton, u"CmdSalva", u"Salva su Clipboard", u"", 120, 3120, 1575, 375},
        {ControlKind::CommandButton, u"CmdAnnulla", u"Annulla", u"", 1680, 3120, 1575, 375},
    };
    // This must be an ASSERT: with fewer controls than expected the loop would read past the end
    // of form.controls.
    ASSERT_EQ(form.controls.size(), std::size(controls));
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const auto& c = form.controls[i];
        const Expected& e = controls[i];
        EXPECT_EQ(c.kind, e.kind);
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(c.caption, e.caption);
        EXPECT_EQ(c.container, e.container);
        // Comparing the four numbers as one array reports a wrong position or size in a single
        // failure, labelled with the control's name.
        EXPECT_EQ((std::array{c.left, c.top, c.width, c.height}),
                  (std::array{e.left, e.top, e.width, e.height}))
            << ansi(c.name);
    }
    EXPECT_TRUE(form.controls[1].multiLine);
    // Text1 shows the block as its four lines
    EXPECT_EQ(showing.textsAfterLoad.at(u"Text1"), message());
    EXPECT_TRUE(scripted.files().openings.empty()); // type 2 writes nowhere
}

TEST_F(ErrorFormTest, SaveCopiesTheGivenMessageAndUnloads) {
    // what the user typed into Text1 does not count
    const auto& showing = show({FormAction::type(u"Text1", u"edited"), FormAction::click(u"CmdSalva")});
    EXPECT_EQ(showing.outcome, FormOutcome::Unloaded);
    EXPECT_EQ(scripted.clipboard().contents, message());
    // contents holds the final state and texts the history, so a one-element list proves that the
    // message was copied exactly once.
    EXPECT_EQ(scripted.clipboard().texts, std::vector<std::u16string>{message()});
    // Saving closes the form without the question that Cancel asks.
    EXPECT_TRUE(scripted.messageBoxes().shown.empty());
}

TEST_F(ErrorFormTest, CancelAsksAndUnloadsOnlyOnYes) {
    // The answers are used up in order: No goes to the first click on CmdAnnulla and Yes to the
    // second.
    scripted.messageBoxes().answers = {MessageAnswer::No, MessageAnswer::Yes};
    const auto& showing = show({FormAction::click(u"CmdAnnulla"), FormAction::click(u"CmdAnnulla")});
    EXPECT_EQ(showing.outcome, FormOutcome::Unloaded);
    EXPECT_EQ(showing.actionsTaken.size(), 2u); // still open after No
    ASSERT_EQ(scripted.messageBoxes().shown.size(), 2u);
    for (const auto& box : scripted.messageBoxes().shown) {
        EXPECT_EQ(box.text, u"Desideri ignorare l'errore ?");
        EXPECT_EQ(box.title, u"Ignora Evento");
        EXPECT_EQ(box.icon, qz::host::MessageIcon::Critical);
        EXPECT_EQ(box.buttons, qz::host::MessageButtons::YesNo);
    }
}

TEST_F(ErrorFormTest, LeavingWithoutSavingKeepsTheUsersClipboard) {
    // The one answer is for the Cancel click. The three showings leave the form by a confirmed
    // Cancel, by closing the window, and by a script that simply runs out.
    scripted.messageBoxes().answers = {MessageAnswer::Yes};
    show({FormAction::click(u"CmdAnnulla")});
    show({FormAction::close()});
    show({});
    EXPECT_EQ(scripted.windows().shown.size(), 3u);
    EXPECT_EQ(scripted.clipboard().contents, u"what the user had copied");
    // Equal contents alone would not reveal a form that clears the clipboard and puts the old text
    // back, so the clears and the copied texts are checked as well.
    EXPECT_EQ(scripted.clipboard().clears, 0);
    EXPECT_TRUE(scripted.clipboard().texts.empty());
}

TEST_F(ErrorFormTest, ClipboardFailureReachesTheCaller) {
    scripted.clipboard().failure =
        qz::RuntimeError(qz::err::PermissionDenied, u"qzhost", u"Permission denied");
    // The script is queued by hand because show() expects writeEvent to return True, and here the
    // event fails: the clipboard error leaves the form and comes back as the HRESULT of the call.
    scripted.windows().scripts.push_back({FormAction::click(u"CmdSalva")});
    EXPECT_EQ(raisedBy(writeEvent(u"m", u"1", 30).hr).number, qz::err::PermissionDenied);
}

} // namespace
} // namespace lumvek::test
