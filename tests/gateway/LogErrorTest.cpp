// LogError: the three lines of a parameter trace, and the message box when they cannot be written.

#include "RecordTestSupport.h"
#include "qzhost/GeneralDate.h"
#include "qzhost/ScriptedServices.h"
#include "service/ServiceInterfaces.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace qz::test {
namespace {

// Services and application facts are put in place before the stub is created. The trace path is
// made of the first two facts, folder and library name, joined by a backslash and followed by
// .log, which gives the value of traceFile. The date text comes from the scripted clock, so the
// third line of a trace can be compared exactly.
class LogErrorTest : public ::testing::Test {
protected:
    LogErrorTest() {
        scripted.install();
        scripted.application().facts = {u"/opt/qz/lib", u"QZ_VORTAK", 0x7f000000};
        stub = createObject<_InterfaceStub>(u"QZ_VORTAK.InterfaceStub");
        now = utf8(host::generalDate(scripted.clock().time));
    }
    HRESULT logError(std::u16string_view proc, std::u16string_view name, std::u16string_view value) {
        // LogError takes its strings by reference, so they need named variables that live through
        // the call.
        Bstr p(proc), n(name), v(value);
        return stub->LogError(p.inOut(), n.inOut(), v.inOut());
    }
    static constexpr const char16_t* traceFile = u"/opt/qz/lib\\QZ_VORTAK.log";

    host::ScriptedServices scripted;
    ComPtr<_InterfaceStub> stub;
    std::string now;
};

TEST_F(LogErrorTest, AppendsThreeLinesToTheLibrarysTraceFile) {
    // The file already has a line, and finding it in front afterwards proves that the trace is
    // added and does not replace the content.
    scripted.files().addFile(traceFile, "earlier\r\n");
    ASSERT_EQ(logError(u"elencoAtleti", u"tipoRicerca", u"2"), S_OK);
    // Empty arguments are no reason to skip the trace: the three lines are still written, with
    // nothing after the labels.
    ASSERT_EQ(logError(u"", u"", u""), S_OK);
    EXPECT_EQ(scripted.files().contents(traceFile), "earlier\r\n"
                                                    "Parametri metodo: elencoAtleti\r\n"
                                                    " Nome parametro: tipoRicerca, Valore: 2\r\n"
                                                    "  " +
                                                        now +
                                                        "\r\n"
                                                        "Parametri metodo: \r\n"
                                                        " Nome parametro: , Valore: \r\n"
                                                        "  " +
                                                        now + "\r\n");
    ASSERT_FALSE(scripted.files().openings.empty());
    // The mode is checked as well as the content, since reading the whole file and writing it back
    // would give the same text.
    EXPECT_EQ(scripted.files().openings.back().mode, host::OpenMode::Append);
    EXPECT_TRUE(scripted.messageBoxes().shown.empty());

    // late bound, the arguments by name
    const ComPtr<IDispatch> dispatch = queryInterface<IDispatch>(stub.get());
    // The arguments are named in another order than LogError declares them and in mixed case. The
    // value v must still land after Valore, so the names decide and not the positions.
    callMethod(dispatch.get(), u"logerror",
               {named(u"PARVALUE", Variant::fromString(u"v")), named(u"procname", Variant::fromString(u"p")),
                named(u"ParName", Variant::fromString(u"n"))});
    const std::string all = scripted.files().contents(traceFile);
    EXPECT_NE(all.find("Parametri metodo: p\r\n Nome parametro: n, Valore: v\r\n"), std::string::npos);
}

// The names that the request trace masks: their values never reach the file.
TEST_F(LogErrorTest, TheValueOfASecretIsWrittenAsStars) {
    // The word is recognised in any case and wherever it stands in the name: at the end in
    // UserPassword, at the start in PASSWORDnuova. The form passwd is covered too. The last row is
    // the counterpart, a name that is not masked and whose value is written as given.
    const struct {
        std::u16string_view name;
        const char* written;
    } cases[] = {
        {u"password", "***"}, {u"UserPassword", "***"}, {u"PASSWORDnuova", "***"},
        {u"passwd", "***"},   {u"utente", "S3greto!"},
    };
    for (const auto& c : cases) {
        // The same value is used in each row, so the name alone decides between stars and plain
        // text.
        ASSERT_EQ(logError(u"autentica", c.name, u"S3greto!"), S_OK);
        EXPECT_NE(scripted.files().contents(traceFile).find(" Nome parametro: " + utf8(c.name) +
                                                            ", Valore: " + c.written + "\r\n"),
                  std::string::npos)
            << utf8(c.name);
    }
    const std::string all = scripted.files().contents(traceFile);
    // Four masked rows with three stars each make 12. The number of stars is fixed and does not
    // reveal that the value has eight characters. The count also shows that no star slipped into
    // the row for utente.
    EXPECT_EQ(std::count(all.begin(), all.end(), '*'), 12) << all;
}

TEST_F(LogErrorTest, AFileThatCannotBeOpenedShowsTheMessageBoxAndReturns) {
    scripted.files().failOpen(traceFile, err::PathNotFound);
    // Tracing is a side task, so its failure must not reach the caller as an error: the result is
    // S_OK and the box is the only sign.
    EXPECT_EQ(logError(u"aggiornaOperatore", u"infoUt", u"x"), S_OK);
    // Exactly one box, asserted because the next line reads the first entry.
    ASSERT_EQ(scripted.messageBoxes().shown.size(), 1u);
    const host::MessageBoxRequest& box = scripted.messageBoxes().shown[0];
    // The box names the traced method but neither the parameter nor its value.
    EXPECT_EQ(box.text, u"Error in aggiornaOperatore");
    EXPECT_EQ(box.title, u"QZ_VORTAK");
    EXPECT_EQ(box.buttons, host::MessageButtons::Ok);
    EXPECT_EQ(box.icon, host::MessageIcon::None);
}

// A library folder that this user may not write (an installed tree): the same three lines go to
// <state folder>\qzvortak, created as needed; the library's file is not touched.
TEST_F(LogErrorTest, AFolderThatMayNotBeWrittenSendsTheTraceToTheUsersStateFolder) {
    // The kind of error matters: a denied permission leads to the state folder, whereas a missing
    // path shows the box.
    scripted.files().failOpen(traceFile, err::PermissionDenied);
    scripted.files().stateFolder = u"/home/mrossi/.local/state";
    // A masked name is used here so that the second location is shown to follow the same masking
    // as the first.
    ASSERT_EQ(logError(u"elencoAtleti", u"password", u"S3greto!"), S_OK);
    EXPECT_TRUE(scripted.messageBoxes().shown.empty());
    EXPECT_EQ(scripted.files().createdFolders,
              std::vector<std::u16string>{u"/home/mrossi/.local/state\\qzvortak"});
    // The folder was created with a backslash and is read here with slashes, so the scripted files
    // must treat both separators alike.
    EXPECT_EQ(scripted.files().contents(u"/home/mrossi/.local/state/qzvortak/QZ_VORTAK.log"),
              "Parametri metodo: elencoAtleti\r\n"
              " Nome parametro: password, Valore: ***\r\n"
              "  " +
                  now + "\r\n");
    EXPECT_EQ(scripted.files().openings.back().mode, host::OpenMode::Append);
    // The refused file must not come into being, not even empty.
    EXPECT_FALSE(scripted.files().exists(traceFile));
}

// Where neither folder takes the trace, or no state folder is known, the box is shown as before;
// another failure of the library's folder than a denied permission does not look elsewhere.
TEST_F(LogErrorTest, WithoutAFolderThatTakesTheTraceTheMessageBoxIsShown) {
    // Each row removes one condition of the detour. The first two have the denied permission but
    // no usable state folder; the third has a usable folder but the wrong kind of error.
    const struct {
        const char* what;
        std::int32_t libraryFolderError;
        std::u16string stateFolder;
        bool stateFolderFails;
    } cases[] = {
        {"the state folder cannot be created", err::PermissionDenied, u"/nonexistent/.local/state", true},
        {"no state folder is known", err::PermissionDenied, u"", false},
        {"the library's folder is missing", err::PathNotFound, u"/home/mrossi/.local/state", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New services per row keep boxes and created folders from adding up. The stub made by the
        // fixture is used again, so this relies on LogError asking for the current services at the
        // time of the call and not keeping those from its creation.
        host::ScriptedServices fresh;
        fresh.install();
        // The new services know nothing of the application, and without these facts the trace path
        // would not match the one told to fail.
        fresh.application().facts = scripted.application().facts;
        fresh.files().failOpen(traceFile, c.libraryFolderError);
        fresh.files().stateFolder = c.stateFolder;
        // The failure is set on the subfolder, because that is the first thing the detour has to
        // create.
        if (c.stateFolderFails)
            fresh.files().failOpen(c.stateFolder + u"\\qzvortak", err::PathNotFound);
        EXPECT_EQ(logError(u"aggiornaOperatore", u"infoUt", u"x"), S_OK);
        ASSERT_EQ(fresh.messageBoxes().shown.size(), 1u);
        EXPECT_EQ(fresh.messageBoxes().shown[0].text, u"Error in aggiornaOperatore");
        // An attempt to create the folder is counted even when it fails, hence 1 in the first row.
        // In the other two rows 0 shows that creation was not even tried.
        EXPECT_EQ(fresh.files().createdFolders.size(), c.stateFolderFails ? 1u : 0u);
    }
}

} // namespace
} // namespace qz::test
