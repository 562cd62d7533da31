/*
 * Runs PosixFileSystem against a real temporary folder, with paths in the backslash form that
 * callers use. The Files fixture is built anew for each test: at() makes a path below its folder,
 * writeLines() opens, writes and closes a file, and the tests then compare the raw bytes. Failures
 * are expected as RuntimeError with a number, the source given by the caller and, in some tests, a
 * description. The state folder test needs no files, just the environment variables it sets.
 */
#include "qzhost/Files.h"

#include "qzcom/Text.h"
#include "qzhost/Paths.h"
#include "support/Files.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using qz::host::OpenMode;
using qz::host::PosixFileSystem;
using qz::testsupport::readFile;
using qz::testsupport::ScopedEnv;
using qz::testsupport::TempFolder;

std::u16string u16(const std::string& s) {
    return qz::fromUtf8(s);
}

class Files : public ::testing::Test {
protected:
    // The folder in the callers' form, joined with "\".
    std::u16string at(const std::string& name) const { return u16(folder.str()) + u"\\" + u16(name); }

    // Opens, writes and closes in one go, so a test can read the file back at once. An empty list
    // still opens the file, which creates or empties it under Anew.
    void writeLines(const std::string& name, OpenMode mode,
                    std::initializer_list<std::u16string_view> lines) {
        auto file = files.open(at(name), mode, u"QZ_VORTAK");
        for (auto line : lines) {
            file->writeLine(line);
        }
        file->close();
    }

    TempFolder folder{"qzhost"};
    PosixFileSystem files;
};

TEST(Paths, EachBackslashBecomesASlashAndNothingElseChanges) {
    // Nothing is normalized: a doubled backslash stays a doubled slash, and "." and ".." segments
    // are kept.
    EXPECT_EQ(qz::host::nativePath(u"C:\\Log\\\\a.log"), u"C:/Log//a.log");
    EXPECT_EQ(qz::host::nativePath(u"\\Debug.dat"), u"/Debug.dat");
    EXPECT_EQ(qz::host::nativePath(u"/tmp/./x/../y"), u"/tmp/./x/../y");
}

TEST_F(Files, LinesEndWithCrLfInWindows1252) {
    // The empty second line leaves a bare CR LF, and the arrow, which has no Windows-1252 code,
    // becomes a question mark.
    writeLines("a.log", OpenMode::Anew, {u"caffè €", u"", u"fuori → pagina"});
    EXPECT_EQ(readFile(folder.path() / "a.log"), "caff\xE8 \x80\r\n\r\nfuori ? pagina\r\n");
}

TEST_F(Files, WriteAddsNoLineEnd) {
    auto file = files.open(at("a.log"), OpenMode::Anew, u"QZ_VORTAK");
    file->write(u"block");
    // Continues the line begun by write(): the line end comes after " end", not before it.
    file->writeLine(u" end");
    file->write(u"tail");
    file->close();
    EXPECT_EQ(readFile(folder.path() / "a.log"), "block end\r\ntail");
}

TEST_F(Files, AppendKeepsWhatIsThereAndAnewEmptiesIt) {
    writeLines("a.log", OpenMode::Append, {u"one"}); // created when missing
    writeLines("a.log", OpenMode::Append, {u"two"});
    EXPECT_EQ(readFile(folder.path() / "a.log"), "one\r\ntwo\r\n");
    writeLines("a.log", OpenMode::Anew, {u"three"});
    EXPECT_EQ(readFile(folder.path() / "a.log"), "three\r\n");
    // Opening with Anew empties the file even when nothing is written.
    files.open(at("a.log"), OpenMode::Anew, u"QZ_VORTAK")->close();
    EXPECT_EQ(readFile(folder.path() / "a.log"), "");
}

TEST_F(Files, DoubledBackslashIsOpenedAsItIs) {
    writeLines("a.log", OpenMode::Anew, {u"x"});
    // POSIX treats a run of slashes as one separator, so this reaches the same file and "y" lands
    // after "x".
    auto file = files.open(u16(folder.str()) + u"\\\\a.log", OpenMode::Append, u"QZ_VORTAK");
    file->writeLine(u"y");
    file->close();
    EXPECT_EQ(readFile(folder.path() / "a.log"), "x\r\ny\r\n");
}

TEST_F(Files, FailuresCarryThePlatformNumberThePathAndTheSource) {
    std::filesystem::create_directory(folder.path() / "dir");
    writeLines("plain", OpenMode::Anew, {u"x"});
    struct Case {
        std::u16string path;
        std::int32_t number;
    };
    // The 300-character name is longer than the 255 bytes that common Linux file systems allow.
    // The length 3 keeps the null inside "a\0b"; passed on as a C string, that name would end at
    // "a".
    const Case cases[] = {
        {at("missing\\a.log"), qz::err::PathNotFound}, // no folder is created
        {at("plain\\a.log"), qz::err::PathNotFound},   // a file where a folder should be
        {at("dir"), qz::err::PathFileAccess},          // a folder where the file should be
        {at(std::string(300, 'n')), qz::err::BadFileName},
        {u"", qz::err::BadFileName},
        {at(std::string("a\0b", 3)), qz::err::BadFileName},
    };
    for (const Case& c : cases) {
        try {
            files.open(c.path, OpenMode::Append, u"Lumvek");
            // Reached when open() throws nothing; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "opened " << qz::toUtf8(c.path);
        } catch (const qz::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number) << e.what();
            EXPECT_EQ(e.source(), u"Lumvek");
            // An empty path would be found in any description, so the check would prove nothing.
            if (!c.path.empty()) {
                // The description holds the path with slashes, so the case's path is converted
                // before the search.
                EXPECT_NE(e.description().find(qz::host::nativePath(c.path)), std::u16string::npos)
                    << e.what();
            }
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
}

TEST_F(Files, PermissionDenied) {
    // Root may write anywhere but to what the kernel itself keeps read-only.
    std::u16string path = u"\\sys\\kernel\\notes";
    // Root passes over permission bits, so the read-only file is a useful case just for other
    // users. Root tries the path under /sys instead.
    if (::geteuid() != 0) {
        writeLines("locked", OpenMode::Anew, {u"x"});
        std::filesystem::permissions(folder.path() / "locked", std::filesystem::perms::owner_read);
        path = at("locked");
    }
    try {
        // If the open succeeds, the system offers no refusal to test, and the test is skipped
        // instead of failed.
        files.open(path, OpenMode::Append, u"QZ_VORTAK")->close();
        GTEST_SKIP() << "nothing here refuses to be written";
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), qz::err::PermissionDenied) << e.what();
    }
}

TEST_F(Files, DiskFull) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    // Linux lets /dev/full be opened but fails writes to it for lack of space. The error must
    // therefore come from writeLine() itself, not from a later close().
    auto file = files.open(u"\\dev\\full", OpenMode::Append, u"QZ_VORTAK");
    try {
        file->writeLine(u"x");
        ADD_FAILURE();
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), qz::err::DiskFull);
        EXPECT_EQ(e.description(), u"Disk full: '/dev/full'");
    }
}

TEST_F(Files, SearchFindsOnlyARegularFileOfThatName) {
    writeLines("Debug.dat", OpenMode::Anew, {});
    EXPECT_EQ(files.findFile(at("Debug.dat"), u"QZ_VORTAK"), u"Debug.dat");
    EXPECT_EQ(files.findFile(at("debug.dat"), u"QZ_VORTAK"), u""); // exactly that name

    writeLines(".hidden", OpenMode::Anew, {}); // a leading dot hides nothing here
    EXPECT_EQ(files.findFile(at(".hidden"), u"QZ_VORTAK"), u".hidden");

    // A link to a regular file counts as a file, and the name returned is the link's, not its
    // target's.
    std::filesystem::create_symlink(folder.path() / "Debug.dat", folder.path() / "link.dat");
    EXPECT_EQ(files.findFile(at("link.dat"), u"QZ_VORTAK"), u"link.dat");
}

TEST_F(Files, SearchIgnoresFoldersAndDanglingLinks) {
    std::filesystem::create_directory(folder.path() / "Debug.dat");
    std::filesystem::create_symlink(folder.path() / "nowhere", folder.path() / "dangling.dat");
    std::filesystem::create_symlink(folder.path() / "Debug.dat", folder.path() / "folderlink.dat");
    // The links are judged by what they lead to: one leads to nothing, the other to a folder. A
    // missing parent folder is no error either; all five names give an empty string.
    for (const char* name :
         {"Debug.dat", "dangling.dat", "folderlink.dat", "absent.dat", "absent\\Debug.dat"}) {
        EXPECT_EQ(files.findFile(at(name), u"QZ_VORTAK"), u"") << name;
    }
    EXPECT_EQ(files.findFile(u"", u"QZ_VORTAK"), u"");
}

} // namespace

TEST(UserStateFolder, IsAnAbsoluteXdgStateHomeElseTheHomesLocalState) {
    const struct {
        const char* stateHome;
        const char* home;
        std::u16string folder;
    } cases[] = {
        {"/srv/state", "/home/mrossi", u"/srv/state"},
        {"relative/state", "/home/mrossi", u"/home/mrossi/.local/state"}, // not valid: ignored
        {"", "/home/mrossi", u"/home/mrossi/.local/state"},
        {nullptr, "/home/mrossi", u"/home/mrossi/.local/state"},
        {nullptr, nullptr, u""},
    };
    PosixFileSystem files;
    for (const auto& c : cases) {
        // A null value means that the variable is unset, a case kept apart from the empty string
        // in the table.
        const ScopedEnv stateHome("XDG_STATE_HOME", c.stateHome);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(files.userStateFolder(), c.folder) << (c.stateHome ? c.stateHome : "unset");
    }
}

TEST_F(Files, CreateFoldersMakesTheMissingOnesForTheUserAlone) {
    // Neither "state" nor "qzvortak" exists yet, so the call has to create two levels. The
    // permissions are checked on the inner one.
    const std::filesystem::path made = folder.path() / "state" / "qzvortak";
    files.createFolders(at("state\\qzvortak"), u"QZ_VORTAK");
    ASSERT_TRUE(std::filesystem::is_directory(made));
    using std::filesystem::perms;
    // The mask drops the owner's bits; what is left must be empty, so neither group nor others
    // have access.
    EXPECT_EQ(std::filesystem::status(made).permissions() & (perms::group_all | perms::others_all),
              perms::none);
    writeLines("state\\qzvortak\\QZ_VORTAK.log", OpenMode::Append, {u"x"});
    // A repeated call must not fail, and the log written just before must keep its content.
    files.createFolders(at("state\\qzvortak"), u"QZ_VORTAK"); // there already: left as it is
    EXPECT_EQ(readFile(made / "QZ_VORTAK.log"), "x\r\n");

    writeLines("plain", OpenMode::Anew, {u"x"});
    try {
        files.createFolders(at("plain\\qzvortak"), u"QZ_VORTAK");
        ADD_FAILURE() << "created a folder below a file";
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), qz::err::PathNotFound) << e.what();
        EXPECT_EQ(e.source(), u"QZ_VORTAK");
    }
}
