// What qzregsvr says when it cannot do what it was asked: an option it does not know, a store it
// may not write, a library that the store does not hold.

#include "ChildProcessSupport.h"
#include "TempStore.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const std::string tool = QZ_REGSVR;

std::string testText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
const std::string component = QZ_TEST_COMPONENT;

TEST(RegistrationTool, AnOptionItDoesNotKnowIsNamedBeforeTheUsage) {
    const struct {
        std::vector<std::string> arguments;
        std::string first; // the first line on standard error
    } cases[] = {
        {{"--bogus"}, "qzregsvr: unknown option --bogus"},
        {{"-x", component}, "qzregsvr: unknown option -x"},
        {{"--system", "--bogus"}, "qzregsvr: unknown option --bogus"},
        {{"--typelib"},
         "usage: qzregsvr [--system] LIB.so      register the library's classes, interfaces and "
         "type library"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        std::vector<std::string> argv{tool};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const childprocess::Outcome run = childprocess::runProgram(argv);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.first);
        EXPECT_NE(run.err.find("usage: qzregsvr"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// Unregistering a library that the store does not hold is done (status 0), says so, and writes
// nothing: not even a store that was not there.
TEST(RegistrationTool, UnregisteringALibraryTheStoreDoesNotHoldSaysSo) {
    TempStore store;
    const auto unregister = [&] { return childprocess::runProgram({tool, "-u", component}); };
    const std::string notRegistered = component + " was not registered in " + store.path() + "\n";

    const childprocess::Outcome never = unregister();
    EXPECT_EQ(never.status, 0);
    EXPECT_EQ(never.out, notRegistered);
    EXPECT_FALSE(fs::exists(fs::path(store.path()).parent_path()));

    ASSERT_EQ(childprocess::runProgram({tool, component}).status, 0);
    EXPECT_EQ(unregister().out, "unregistered " + component + " from " + store.path() + "\n");
    const childprocess::Outcome again = unregister();
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, notRegistered);
}

// The system store beside a runtime of the test's own, in a folder the user may not write: the
// failure names the store and the system's reason. (Root may write any folder, so the tool runs
// as an unprivileged user there.)
TEST(RegistrationTool, ASystemStoreItMayNotWriteIsNamedWithTheReason) {
    char pattern[] = "/tmp/qzregsvr-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path tree = fs::canonical(pattern);
    struct Removed {
        const fs::path& tree;
        ~Removed() {
            chmod((tree / "lib/qzvortak").c_str(), 0755); // a folder the user may not write keeps its files
            std::error_code ignored;
            fs::remove_all(tree, ignored);
        }
    } removed{tree};
    fs::create_directories(tree / "bin");
    fs::create_directories(tree / "lib/qzvortak");
    fs::copy_file(tool, tree / "bin/qzregsvr");
    fs::copy_file(QZCOM_LIBRARY, tree / "lib/libqzcom.so.27");
    fs::copy_file(component, tree / "QzComTest.so");
    chmod(tree.c_str(), 0755);
    const std::string library = (tree / "QzComTest.so").string();
    const std::string system = (tree / "lib/qzvortak/registry.txt").string();
    // A store that holds the library, in a folder that then becomes read-only.
    ASSERT_EQ(childprocess::runProgram({(tree / "bin/qzregsvr").string(), "--system", library}).status, 0);
    fs::remove(system + ".lock");
    chmod((tree / "lib/qzvortak").c_str(), 0555);
    const std::string held = testText(system);

    const struct {
        std::vector<std::string> arguments;
        std::string entry;
    } cases[] = {
        {{"--system", library}, "DllRegisterServer"},
        {{"--system", "-u", library}, "DllUnregisterServer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        std::vector<std::string> argv{(tree / "bin/qzregsvr").string()};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const childprocess::Outcome run = childprocess::runProgram(argv, true);
        if (run.couldNotDrop())
            GTEST_SKIP() << "cannot run the tool as an unprivileged user, for whom the folder's mode counts";
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "qzregsvr: " + c.entry + " of " + library + " failed: store " + system +
                               ": cannot be written (lock file " + system + ".lock: Permission denied)\n");
    }
    EXPECT_EQ(testText(system), held);
    EXPECT_FALSE(fs::exists(system + ".lock"));
}

} // namespace
