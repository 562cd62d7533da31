/*
 * Checks the scripted services that tests use instead of the real clock, files, message boxes,
 * windows, clipboard and event log. Code under test reaches them through services() once install()
 * has run, while the test holds the ScriptedServices object to set answers beforehand and read
 * records afterwards. Most tests here play both parts: they prepare the script, call through
 * services(), then compare results and records. Destroying the object puts back the services that
 * were installed before it.
 */
#include "qzhost/ScriptedServices.h"

#include "FormFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace qz::host;

TEST(ScriptedServices, InstallForTheProcessAndRestoreOnDestruction) {
    Services& real = services();
    EXPECT_EQ(&real, &realServices());
    {
        ScriptedServices outer;
        outer.install();
        // services() returns whichever object was installed last, so installations nest, and each
        // scope's end uncovers the one below.
        EXPECT_EQ(&services(), &outer);
        {
            ScriptedServices inner;
            inner.install();
            EXPECT_EQ(&services(), &inner);
        }
        EXPECT_EQ(&services(), &outer);
        // Locals are destroyed in reverse order, so this one goes while outer is still installed.
        // As it was never installed itself, its end must not upset the way back to the real
        // services.
        ScriptedServices notInstalled;
    }
    EXPECT_EQ(&services(), &real);
}

TEST(ScriptedServices, ClockGivesItsFixedTime) {
    ScriptedServices scripted;
    scripted.install();
    scripted.clock().time = DateTime{2026, 12, 25, 0, 0, 0};
    EXPECT_EQ(services().clock().now(), (DateTime{2026, 12, 25, 0, 0, 0}));
    // Time stands still between calls: the second call gives the same value and just raises the
    // count.
    EXPECT_EQ(services().clock().now(), scripted.clock().time);
    EXPECT_EQ(scripted.clock().calls, 2);
}

TEST(ScriptedServices, FilesAreKeptInMemoryByNativePath) {
    ScriptedServices scripted;
    scripted.install();
    FileSystem& files = services().files();
    auto file = files.open(u"C:\\Log\\QZ_VORTAK.Log", OpenMode::Anew, u"Lumvek");
    file->writeLine(u"Init è €");
    file->write(u"block");
    file->close();
    // Read here with slashes and below with backslashes: both spellings lead to the same entry.
    // The content is kept as Windows-1252 bytes, so è is 0xE8 and the euro sign 0x80.
    EXPECT_EQ(scripted.files().contents(u"C:/Log/QZ_VORTAK.Log"), "Init \xE8 \x80\r\nblock");

    // There is no close() here, and the line must be stored all the same. "block" had no line end,
    // so the appended text joins it as "blockmore".
    files.open(u"C:\\Log\\QZ_VORTAK.Log", OpenMode::Append, u"Lumvek")->writeLine(u"more");
    EXPECT_EQ(scripted.files().contents(u"C:\\Log\\QZ_VORTAK.Log"), "Init \xE8 \x80\r\nblockmore\r\n");
    files.open(u"C:\\Log\\QZ_VORTAK.Log", OpenMode::Anew, u"Lumvek")->close();
    EXPECT_EQ(scripted.files().contents(u"C:\\Log\\QZ_VORTAK.Log"), "");
    // The openings are the first Anew, the Append and the last Anew, so index 1 is the Append.
    ASSERT_EQ(scripted.files().openings.size(), 3u);
    EXPECT_EQ(scripted.files().openings[1].mode, OpenMode::Append);
    EXPECT_EQ(scripted.files().openings[1].source, u"Lumvek");

    EXPECT_EQ(files.findFile(u"C:\\Log\\Debug.dat", u"QZ_VORTAK"), u"");
    scripted.files().addFile(u"C:\\Log\\Debug.dat");
    EXPECT_EQ(files.findFile(u"C:\\Log\\Debug.dat", u"QZ_VORTAK"), u"Debug.dat");
    // The search that found nothing is recorded too.
    EXPECT_EQ(scripted.files().searches.size(), 2u);
}

TEST(ScriptedServices, FileFailuresAreThoseOfTheRealLayer) {
    ScriptedServices scripted;
    scripted.install();
    scripted.files().failOpen(u"\\opt\\qz\\LOG\\QZ_VORTAK.Log", qz::err::PathNotFound);
    try {
        services().files().open(u"\\opt\\qz\\LOG\\QZ_VORTAK.Log", OpenMode::Anew, u"Lumvek");
        ADD_FAILURE();
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), qz::err::PathNotFound);
        EXPECT_EQ(e.source(), u"Lumvek");
        EXPECT_EQ(e.description(), u"Path not found: '/opt/qz/LOG/QZ_VORTAK.Log'");
    }
    // An open that fails must not leave an empty file behind, even under Anew.
    EXPECT_FALSE(scripted.files().exists(u"\\opt\\qz\\LOG\\QZ_VORTAK.Log"));

    // a write that fails once, after one that goes through; the next goes through again
    scripted.files().failWrite(u"C:\\Log\\a.log", qz::err::DiskFull, 1);
    // The count of 1 lets "uno" through, "due" then throws, and "tre" passes because the failure
    // is used up.
    auto file = services().files().open(u"C:\\Log\\a.log", OpenMode::Anew, u"Lumvek");
    file->writeLine(u"uno");
    EXPECT_THROW(file->writeLine(u"due"), qz::RuntimeError);
    file->writeLine(u"tre");
    // The failed line leaves nothing behind, not even its line end.
    EXPECT_EQ(scripted.files().contents(u"C:\\Log\\a.log"), "uno\r\ntre\r\n");
}

TEST(ScriptedServices, MessageBoxesRecordAndAnswerInTurnThenByDefault) {
    ScriptedServices scripted;
    scripted.install();
    // One answer for two questions: the first takes No, and the second finds none left and gets
    // its default button, 0, which is Yes.
    scripted.messageBoxes().answers = {MessageAnswer::No};
    const MessageBoxRequest question{u"Desideri ignorare l'errore ?", u"Ignora Evento", MessageIcon::Critical,
                                     MessageButtons::YesNo, 0};
    EXPECT_EQ(services().messageBoxes().show(question), MessageAnswer::No);
    EXPECT_EQ(services().messageBoxes().show(question), MessageAnswer::Yes);
    ASSERT_EQ(scripted.messageBoxes().shown.size(), 2u);
    EXPECT_EQ(scripted.messageBoxes().shown[0].title, u"Ignora Evento");
    EXPECT_EQ(scripted.messageBoxes().shown[0].buttons, MessageButtons::YesNo);
}

TEST(ScriptedServices, FormFollowsItsScript) {
    ScriptedServices scripted;
    scripted.install();
    NotingEvents events;
    // CmdAnnulla asks first; the form unloads itself on Yes.
    events.onClick = [](FormWindow& window, std::u16string_view control) {
        // Runs inside showModal(), and asks through services() as real form code would. The
        // question comes for a click on any control; just the Yes to CmdAnnulla unloads the form.
        const MessageAnswer answer =
            services().messageBoxes().show({u"Desideri ignorare l'errore ?", u"Ignora Evento",
                                            MessageIcon::Critical, MessageButtons::YesNo, 0});
        if (control == u"CmdAnnulla" && answer == MessageAnswer::Yes) {
            window.unload();
        }
    };
    // The first click on CmdAnnulla gets No and the form stays; the second gets Yes and unloads
    // it.
    scripted.messageBoxes().answers = {MessageAnswer::No, MessageAnswer::Yes};
    scripted.windows().scripts.push_back({FormAction::type(u"Text1", u"edited"),
                                          FormAction::click(u"CmdAnnulla"), FormAction::click(u"CmdAnnulla"),
                                          FormAction::click(u"CmdSalva")});
    EXPECT_EQ(services().windows().showModal(errorLikeForm(), events), FormOutcome::Unloaded);

    // Typing into Text1 raises no event here. The unload asked for by the handler still passes
    // through queryUnload, with the reason Code.
    EXPECT_EQ(events.noted, (std::vector<std::string>{"load", "click CmdAnnulla", "click CmdAnnulla",
                                                      "queryUnload code", "unload"}));
    ASSERT_EQ(scripted.windows().shown.size(), 1u);
    const auto& showing = scripted.windows().shown[0];
    EXPECT_EQ(showing.form.caption, u"Errore");
    // The texts are taken after load and before the script's actions, so the later "edited"
    // doesn't show.
    EXPECT_EQ(showing.textsAfterLoad.at(u"Text1"), events.message);
    // The three actions are the typing and the two clicks on CmdAnnulla.
    EXPECT_EQ(showing.actionsTaken.size(), 3u); // the click after the unload is not taken
    EXPECT_EQ(showing.outcome, FormOutcome::Unloaded);
}

TEST(ScriptedServices, FormWithoutScriptIsClosedByTheUser) {
    ScriptedServices scripted;
    scripted.install();
    NotingEvents first;
    NotingEvents second;
    second.allowUnload = false;
    // One script serves two showings. The first uses it up, and its click after the close is not
    // taken, so no click is noted.
    scripted.windows().scripts.push_back({FormAction::close(), FormAction::click(u"CmdSalva")});
    EXPECT_EQ(services().windows().showModal(errorLikeForm(), first), FormOutcome::Closed);
    EXPECT_EQ(first.noted, (std::vector<std::string>{"load", "queryUnload user", "unload"}));
    // No script left; a refused close is ended by the host all the same.
    EXPECT_EQ(services().windows().showModal(errorLikeForm(), second), FormOutcome::Closed);
    EXPECT_EQ(second.noted, (std::vector<std::string>{"load", "queryUnload user", "unload"}));
}

TEST(ScriptedServices, FormControlsMustExist) {
    ScriptedServices scripted;
    scripted.install();
    NotingEvents events;
    // The form has no control of this name, so the script's click must fail instead of being
    // skipped.
    scripted.windows().scripts.push_back({FormAction::click(u"CmdNone")});
    try {
        services().windows().showModal(errorLikeForm(), events);
        ADD_FAILURE();
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), qz::err::ObjectDoesntSupport);
    }
    // The showing is recorded before the script runs to its end, so it is there even after the
    // exception. Its outcome stays empty because the form never finished.
    ASSERT_EQ(scripted.windows().shown.size(), 1u);
    EXPECT_FALSE(scripted.windows().shown[0].outcome);
}

TEST(ScriptedServices, AFailureOfTheUserInterfaceReachesTheCaller) {
    ScriptedServices scripted;
    scripted.install();
    // While failure is set, setText() throws it; the reset further down makes the clipboard work
    // again.
    scripted.clipboard().failure = qz::RuntimeError(521, u"Clipboard", u"Can't open Clipboard");
    NotingEvents events;
    // The exception starts in setText() and has to pass through the click handler and showModal()
    // to reach the caller.
    events.onClick = [](FormWindow&, std::u16string_view) { services().clipboard().setText(u"x"); };
    scripted.windows().scripts.push_back({FormAction::click(u"CmdSalva")});
    try {
        services().windows().showModal(errorLikeForm(), events);
        ADD_FAILURE();
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), 521);
    }
    scripted.clipboard().failure.reset();

    services().clipboard().clear();
    services().clipboard().setText(u"riga\r\nriga");
    EXPECT_EQ(services().clipboard().text(), u"riga\r\nriga");
    EXPECT_EQ(scripted.clipboard().clears, 1);
    // The "x" whose setText() failed is not among the recorded texts.
    EXPECT_EQ(scripted.clipboard().texts, std::vector<std::u16string>{u"riga\r\nriga"});
}

TEST(ScriptedServices, EventLogRecordsStartEntriesAndStop) {
    ScriptedServices scripted;
    scripted.install();
    EventLog& log = services().eventLog();
    // The text has no separator between "Log" and the file name, and must be recorded just as
    // given.
    log.start(u"C:\\LogQZ_VORTAK.Log");
    log.entry(u"Tipo Evento: ERRORE", EventType::Error);
    log.entry(u"header", EventType::Information);
    log.stop(u"QZ_VORTAK.Log");
    using Kind = ScriptedEventLog::Record::Kind;
    const auto& records = scripted.eventLog().records;
    // Stops the test on a wrong count, since the indexing below would otherwise run past the end.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].kind, Kind::Start);
    EXPECT_EQ(records[0].text, u"C:\\LogQZ_VORTAK.Log");
    EXPECT_EQ(records[1].type, EventType::Error);
    EXPECT_EQ(records[2].type, EventType::Information);
    EXPECT_EQ(records[3].kind, Kind::Stop);
    // The change is seen through the reference obtained earlier, so availability is asked afresh
    // and not remembered.
    scripted.eventLog().present = false;
    EXPECT_FALSE(log.available());
}

} // namespace
