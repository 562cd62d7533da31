// The registration store: lookups, atomic rewrites, concurrent writers.

#include "qzcom/Registry.h"

#include "ChildProcessSupport.h"
#include "TempStore.h"
#include "TestSupport.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/Guid.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace reg = qz::registry;

namespace {

reg::Entry classEntry(const std::string& clsid, const std::string& progId,
                      const std::string& library = "/lib/x.so") {
    return reg::Entry{"class", {clsid, progId, library, "Apartment"}};
}

std::string clsidFor(int process, int round) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-0000-4000-8000-%012X}", process, round);
    return buf;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Temporaries in the store's folder: all, or those of the writer with that process id.
std::size_t temporaries(const TempStore& store, pid_t writer = 0) {
    const std::string mark = writer ? ".tmp." + std::to_string(writer) + "." : std::string(".tmp.");
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(store.folder() + "/store"))
        if (e.path().filename().string().find(mark) != std::string::npos)
            ++n;
    return n;
}

// Waits until the writer has its temporary open, that is, until it is writing (at most 20 s).
void awaitWriting(const TempStore& store, pid_t writer) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (temporaries(store, writer) == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

int waitChild(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The store's folder made, and open to a child that runs as another user.
void openToOthers(const TempStore& store) {
    std::filesystem::create_directories(store.folder() + "/store");
    chmod(store.folder().c_str(), 0755);
    chmod((store.folder() + "/store").c_str(), 0777);
}

// An update's result as its caller sees it: the error number and description, or "done".
std::string updateResult(const std::vector<reg::Entry>& remove, const std::vector<reg::Entry>& add) {
    try {
        qz::check(reg::update(remove, add));
    } catch (const qz::RuntimeError& e) {
        return std::to_string(e.number()) + " " + qz::toUtf8(e.description());
    }
    return "done";
}

TEST(RegistryTest, EntriesAreReplacedByIdentityAndFoundByProgIdInAnyCase) {
    TempStore store;
    EXPECT_TRUE(reg::readStore().empty());
    const std::string clsid = "{17CAF849-77A9-4DFC-9F9A-679F4B48F202}";
    ASSERT_EQ(reg::update({}, {classEntry(clsid, "Lib.Old")}), S_OK);
    ASSERT_EQ(reg::update({classEntry(clsid, "")},
                          {classEntry("{17caf849-77a9-4dfc-9f9a-679f4b48f202}", "Lib.New")}),
              S_OK);
    ASSERT_EQ(reg::readStore().size(), 1u);
    auto found = reg::findProgId(u"lib.NEW");
    ASSERT_TRUE(found);
    EXPECT_EQ(qz::guidTextUtf8(found->clsid), clsid);
    EXPECT_EQ(found->library, "/lib/x.so");
    EXPECT_FALSE(reg::findProgId(u"Lib.Old"));
    ASSERT_EQ(reg::update({classEntry(clsid, "")}, {}), S_OK);
    EXPECT_FALSE(reg::findClass(found->clsid));
    EXPECT_EQ(temporaries(store), 0u);
}

TEST(RegistryTest, ConcurrentWritersLoseNoEntry) {
    TempStore store;
    constexpr int processes = 4, rounds = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int r = 0; r < rounds; ++r)
                if (reg::update({}, {classEntry(clsidFor(p, r), std::string("P")
                                                                    .append(std::to_string(p))
                                                                    .append(".R")
                                                                    .append(std::to_string(r)))}) != S_OK)
                    _exit(1);
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        const int status = waitChild(pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::set<std::string> ids;
    for (const reg::Entry& e : reg::readStore())
        ids.insert(e.fields.at(0));
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(processes * rounds));
    for (int p = 0; p < processes; ++p)
        for (int r = 0; r < rounds; ++r)
            EXPECT_TRUE(ids.count(clsidFor(p, r))) << p << "/" << r;
}

TEST(RegistryTest, WriterKilledMidWriteLeavesTheOldStoreWhole) {
    TempStore store;
    std::vector<reg::Entry> base;
    for (int i = 0; i < 10; ++i)
        base.push_back(classEntry(clsidFor(99, i), "Base." + std::to_string(i)));
    ASSERT_EQ(reg::update({}, base), S_OK);

    std::vector<reg::Entry> batch; // large, so that writes take a while
    for (int i = 0; i < 4000; ++i)
        batch.push_back(classEntry(clsidFor(7, i), "Batch." + std::to_string(i), std::string(200, 'x')));
    std::mt19937 random(42);
    int interrupted = 0; // rounds whose writer died with a temporary file written
    for (int round = 0; round < 12; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (;;) {
                reg::update(batch, {});
                reg::update({}, batch);
            }
        }
        // Every other writer dies at a moment left to chance; the others while they write, however
        // long reading and merging takes in this build and on this machine.
        if (round % 2 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 30000));
        else
            awaitWriting(store, pid);
        kill(pid, SIGKILL);
        waitChild(pid);

        interrupted += temporaries(store, pid) > 0;
        const std::string text = fileText(store.path());
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        std::size_t baseSeen = 0, batchSeen = 0;
        for (const reg::Entry& e : reg::readStore()) {
            ASSERT_EQ(e.fields.size(), 4u);
            if (e.fields[1].rfind("Base.", 0) == 0)
                ++baseSeen;
            if (e.fields[1].rfind("Batch.", 0) == 0)
                ++batchSeen;
        }
        EXPECT_EQ(baseSeen, base.size());
        EXPECT_TRUE(batchSeen == 0 || batchSeen == batch.size()) << batchSeen; // all or nothing
    }
    EXPECT_GT(interrupted, 0) << "no writer was caught mid-write";
    // a temporary left by a killed writer is removed by the next writer
    ASSERT_EQ(reg::update(batch, {}), S_OK);
    EXPECT_EQ(temporaries(store), 0u);
    EXPECT_EQ(reg::readStore().size(), base.size());
}

TEST(RegistryTest, LeftoverTemporaryIsIgnoredByReadersAndRemovedByWriters) {
    TempStore store;
    ASSERT_EQ(reg::update({}, {classEntry(clsidFor(1, 1), "Keep.Me")}), S_OK);
    std::ofstream(store.path() + ".tmp.12345.678") << "class\t{broken";
    ASSERT_EQ(reg::readStore().size(), 1u);
    EXPECT_TRUE(reg::findProgId(u"keep.me"));
    ASSERT_EQ(reg::update({}, {classEntry(clsidFor(1, 2), "Also.Me")}), S_OK);
    EXPECT_EQ(temporaries(store), 0u);
    EXPECT_EQ(reg::readStore().size(), 2u);
}

// A library inside the store's folder is entered relative to it and found again once the folder
// has moved; any other keeps its absolute path.
TEST(RegistryTest, ALibraryInTheStoresFolderIsEnteredRelativeToIt) {
    TempStore store;
    const std::string inside = store.folder() + "/store/components/inside.so";
    ASSERT_EQ(reg::update({}, {classEntry(clsidFor(2, 1), "In.Side", inside),
                               classEntry(clsidFor(2, 2), "Out.Side", "/opt/qz/outside.so")}),
              S_OK);
    const std::string text = fileText(store.path());
    EXPECT_NE(text.find("\tIn.Side\tcomponents/inside.so\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\tOut.Side\t/opt/qz/outside.so\t"), std::string::npos) << text;
    EXPECT_EQ(reg::findProgId(u"In.Side")->library, inside);

    const std::string moved = store.folder() + "/moved";
    std::filesystem::rename(store.folder() + "/store", moved);
    setenv("QZCOM_REGISTRY", (moved + "/registry.txt").c_str(), 1);
    EXPECT_EQ(reg::findProgId(u"In.Side")->library, moved + "/components/inside.so");
    EXPECT_EQ(reg::findClass(*qz::guidFromText(clsidFor(2, 2)))->library, "/opt/qz/outside.so");
}

// The user's store is searched first, then the system store in the components' folder beside the
// runtime library.
TEST(RegistryTest, TheSystemStoreFollowsTheUsersBesideTheRuntime) {
    TempStore store;
    const std::vector<std::string> searched = reg::searchedStores();
    ASSERT_EQ(searched.size(), 2u);
    EXPECT_EQ(searched[0], store.path());
    const std::filesystem::path system = searched[1];
    EXPECT_EQ(system, reg::systemStorePath());
    EXPECT_EQ(system.filename(), "registry.txt");
    EXPECT_EQ(system.parent_path().filename(), "qzvortak");
    EXPECT_TRUE(std::filesystem::exists(system.parent_path().parent_path() / "libqzcom.so.27")) << system;
}

// A store that is there but cannot be read is an error for the one who asks about it; a store
// that is not there holds nothing.
TEST(RegistryTest, AStoreThatCannotBeReadSaysSo) {
    TempStore store;
    EXPECT_TRUE(reg::readStoreFile(store.path()).empty());
    std::filesystem::create_directories(store.path());
    try {
        reg::readStoreFile(store.path());
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), store.path() + " is not a file");
    }
    EXPECT_FALSE(reg::findProgId(u"Any.Thing")); // a lookup passes over it
}

// A store that is there but cannot be read, or is no regular file, fails every update, which
// leaves it as it was; the description names the store and says why.
TEST(RegistryTest, AnUpdateOfAStoreThatCannotBeReadFailsAndLeavesItAsItWas) {
    const reg::Entry held = classEntry(clsidFor(5, 1), "Held.Entry");
    const struct {
        const char* name;
        void (*make)(const std::string& path, const reg::Entry& held);
        const char* why; // after the store's path
    } cases[] = {
        {"unreadable",
         [](const std::string& path, const reg::Entry& e) {
             writeText(path, reg::storeText({e}));
             chmod(path.c_str(), 0);
         },
         ": cannot be read (Permission denied)"},
        {"folder",
         [](const std::string& path, const reg::Entry&) { std::filesystem::create_directory(path); },
         " is not a file"},
        {"fifo", [](const std::string& path, const reg::Entry&) { mkfifo(path.c_str(), 0666); },
         " is not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempStore store;
        openToOthers(store);
        c.make(store.path(), held);
        struct stat before {};
        ASSERT_EQ(lstat(store.path().c_str(), &before), 0);

        const childprocess::Outcome outcome = childprocess::runUnprivileged([&] {
            return updateResult({}, {classEntry(clsidFor(5, 2), "New.Entry")}) + "\n" +
                   updateResult({held}, {});
        });
        if (outcome.couldNotDrop())
            GTEST_SKIP() << "cannot run a child as an unprivileged user, for whom the mode bits count";
        ASSERT_TRUE(outcome.exited) << "the child ended with signal " << outcome.signal;
        const std::string failure =
            std::to_string(qz::numberOf(REGDB_E_READREGDB)) + " store " + store.path() + c.why;
        EXPECT_EQ(outcome.out, failure + "\n" + failure);

        struct stat after {};
        ASSERT_EQ(lstat(store.path().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (S_ISREG(after.st_mode)) {
            chmod(store.path().c_str(), 0644);
            EXPECT_EQ(fileText(store.path()), reg::storeText({held}));
        }
        EXPECT_EQ(temporaries(store), 0u);
    }
}

// Lookups pass over a store that is no regular file, or larger than a store may be, without
// waiting on it or reading it; reading it says why it cannot.
TEST(RegistryTest, ALookupPassesOverAStoreThatIsNoFileOrTooLarge) {
    TempStore store;
    openToOthers(store);
    const std::string fifo = store.folder() + "/store/fifo", folder = store.folder() + "/store/folder",
                      large = store.folder() + "/store/large.txt";
    mkfifo(fifo.c_str(), 0666);
    std::filesystem::create_directory(folder);
    writeText(large, reg::storeText({classEntry(clsidFor(6, 1), "In.Large")}));
    std::filesystem::resize_file(large, reg::storeSizeLimit + 1); // sparse: no disk taken
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {fifo, fifo + " is not a file"},
        {"/dev/zero", "/dev/zero is not a file"},
        {folder, folder + " is not a file"},
        {large, large + ": cannot be read (larger than the 16 MiB a store may hold)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        setenv("QZCOM_REGISTRY", c.path.c_str(), 1);
        const childprocess::Outcome outcome = childprocess::runUnprivileged([&] {
            std::string result = reg::findProgId(u"In.Large") ? "found" : "none";
            try {
                reg::readStoreFile(c.path);
            } catch (const reg::StoreError& e) {
                result += std::string(" / ") + e.what();
            }
            return result;
        });
        if (outcome.couldNotDrop())
            GTEST_SKIP() << "cannot run a child as an unprivileged user";
        ASSERT_TRUE(outcome.exited) << "the child ended with signal " << outcome.signal;
        EXPECT_EQ(outcome.out, "none / " + c.why);
    }
}

// A store that is a symbolic link stays one: the file it names is written, with the lock and the
// temporary file beside that file, and the entries relative to that file's folder.
TEST(RegistryTest, AStoreThatIsALinkIsWrittenThroughToTheFileItNames) {
    TempStore store;
    const std::string real = store.folder() + "/real";
    std::filesystem::create_directories(real);
    std::filesystem::create_directories(store.folder() + "/store");
    std::filesystem::create_symlink("../real/registry.txt", store.path()); // not there yet
    ASSERT_EQ(reg::update({}, {classEntry(clsidFor(4, 1), "First.One", real + "/inside.so")}), S_OK);
    ASSERT_EQ(reg::update({}, {classEntry(clsidFor(4, 2), "Second.One")}), S_OK);

    EXPECT_TRUE(std::filesystem::is_symlink(store.path()));
    const std::string text = fileText(real + "/registry.txt");
    EXPECT_NE(text.find("\tFirst.One\tinside.so\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\tSecond.One\t"), std::string::npos) << text;
    EXPECT_EQ(reg::findProgId(u"first.one")->library, real + "/inside.so");
    EXPECT_TRUE(std::filesystem::exists(real + "/registry.txt.lock"));
    std::vector<std::string> besideTheLink;
    for (const auto& e : std::filesystem::directory_iterator(store.folder() + "/store"))
        besideTheLink.push_back(e.path().filename().string());
    EXPECT_EQ(besideTheLink, std::vector<std::string>{"registry.txt"});
}

// An update changes the entries it was given and keeps every other line as it stood: comments,
// blank lines, and lines the reader cannot take for an entry.
TEST(RegistryTest, AnUpdateKeepsTheLinesItDoesNotUseAsTheyStood) {
    TempStore store;
    std::filesystem::create_directories(store.folder() + "/store");
    const std::string keep = "class\t" + clsidFor(8, 1) + "\tKeep.Me\t/lib/x.so\tApartment\n";
    const std::string untouched = "# written by hand\n"
                                  "\n"
                                  "a line without a tab\n" +
                                  keep + "stray text\r\n";
    writeText(store.path(), untouched + "class\t" + clsidFor(8, 2) + "\tGo.Away\t/lib/x.so\tApartment\n");

    ASSERT_EQ(reg::update({classEntry(clsidFor(8, 2), "")}, {classEntry(clsidFor(8, 3), "New.One")}), S_OK);
    EXPECT_EQ(fileText(store.path()),
              untouched + "class\t" + clsidFor(8, 3) + "\tNew.One\t/lib/x.so\tApartment\n");
}

} // namespace
