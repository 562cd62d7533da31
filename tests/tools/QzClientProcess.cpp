/*
 * Starts the qzclient program with posix_spawn, waits for it to end, and only then reads what it
 * wrote. Both output streams go to files in a temporary folder that lives as long as the call. The
 * child gets the caller's environment, so a variable set before the call reaches it.
 */
#include "QzClientProcess.h"

#include "support/Files.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qz::test {

namespace {

namespace fs = std::filesystem;

// Output goes to files, so that a large output cannot block the child.
class OutputFiles : public testsupport::TempFolder {
public:
    OutputFiles()
        : testsupport::TempFolder("qzclient-run") {}
    fs::path out() const { return path() / "out"; }
    fs::path err() const { return path() / "err"; }
};

} // namespace

QzClientRun runQzClient(const std::vector<std::string>& arguments) {
    const OutputFiles files;
    std::vector<std::string> words{QZCLIENT_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers lead into the strings of words, so that vector must not change until the
    // process has been spawned.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // An empty standard input keeps the child from waiting for the terminal of the test run.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, files.out().c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, files.err().c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error(std::string("cannot start ") + QZCLIENT_PATH);
    int wait = 0;
    // A signal can interrupt the wait before the child has ended, so it is repeated on EINTR.
    while (::waitpid(pid, &wait, 0) < 0 && errno == EINTR) {
    }
    QzClientRun run;
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    run.out = testsupport::readFile(files.out());
    run.err = testsupport::readFile(files.err());
    return run;
}

} // namespace qz::test
