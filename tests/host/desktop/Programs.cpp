/*
 * Starts a child process with its input on a pipe and its output and errors in two files, and
 * watches it by polling. As the files are read afresh at each request, the output can be inspected
 * while the child still runs. A flag records that the child has been reaped; from then on its
 * process number must not be signalled or waited for, because the system may give it to another
 * process. Finishing closes the input, waits, and kills a child that takes too long, and
 * destroying the object kills one that is still running.
 */
#include "Programs.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qz::desktoptest {

namespace {

using Clock = std::chrono::steady_clock;

// Entries are kept by variable name, so a set entry replaces the inherited one instead of standing
// beside it. Removal comes before setting: a name in both lists ends up set.
std::vector<std::string> changedEnvironment(const Environment& changes) {
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        variables[entry.substr(0, entry.find('='))] = entry;
    }
    for (const std::string& name : changes.unset) {
        variables.erase(name);
    }
    for (const std::string& entry : changes.set) {
        variables[entry.substr(0, entry.find('='))] = entry;
    }
    std::vector<std::string> out;
    for (const auto& [name, entry] : variables) {
        out.push_back(entry);
    }
    return out;
}

// The pointers lead into the given strings, which must stay alive and unchanged until the exec.
// The null at the end is how exec finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& words) {
    std::vector<char*> out;
    for (std::string& w : words) {
        out.push_back(w.data());
    }
    out.push_back(nullptr);
    return out;
}

} // namespace

// A file that does not exist yet reads as empty, which happens when the child has not opened its
// output so far.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Program::Program(const std::vector<std::string>& argv, const Environment& changes) {
    int pipe[2];
    // Without close-on-exec the child would keep the writing end of its own input and never see
    // that input end.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const std::string outPath = (folder_ / "out").string(), errPath = (folder_ / "err").string();
    std::vector<std::string> words = argv, environment = changedEnvironment(changes);
    // Built before the fork, because allocating memory in the child is not async-signal-safe.
    std::vector<char*> args = pointers(words), envp = pointers(environment);
    // fork and exec rather than posix_spawn: the child asks to be killed when the test dies,
    // so that no server or host outlives a test that crashed. Only async-signal-safe calls
    // stand between fork and exec.
    int failure[2];
    // Tells the parent how the exec went: success closes the pipe by itself, failure sends the
    // error number first.
    if (::pipe2(failure, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // If the parent died before the death signal was requested, that signal would never come;
        // a changed parent gives this away.
        if (::getppid() != parent || out < 0 || err < 0 || ::dup2(pipe[0], STDIN_FILENO) < 0 ||
            ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0) {
            ::_exit(127);
        }
        ::close(out);
        ::close(err);
        ::execvpe(args[0], args.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t told = ::write(failure[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(failure[1]);
    int spawned = pid_ < 0 ? errno : 0;
    // The parent's own writing end has to be closed by now, or this read would wait for ever after
    // a successful exec.
    if (pid_ > 0 && ::read(failure[0], &spawned, sizeof spawned) <= 0) {
        spawned = 0; // exec succeeded: the pipe closed without a word
    }
    ::close(failure[0]);
    ::close(pipe[0]);
    input_ = pipe[1];
    if (spawned != 0) {
        if (pid_ > 0) {
            // A child that could not exec still has to be reaped, or it would remain as a zombie.
            while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        ended_ = true;
        ::close(input_);
        throw std::runtime_error("cannot start " + argv.at(0) + ": " + std::strerror(spawned));
    }
}

Program::~Program() {
    if (!ended_) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    closeInput();
}

bool Program::running() {
    if (ended_) {
        return false;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        // A child ended by a signal has no exit status and is recorded as -1.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return !ended_;
}

bool Program::waitForOutput(const std::string& text, Seconds patience) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(patience);
    while (true) {
        if (out().find(text) != std::string::npos) {
            return true;
        }
        if (!running() || Clock::now() > deadline) {
            // Looks once more, as the child may have written the text and ended after the first
            // look.
            return out().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Program::send(const std::string& line) {
    const std::string bytes = line + "\n";
    if (input_ < 0 || ::write(input_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("cannot write to the program's input");
    }
}

void Program::closeInput() {
    if (input_ >= 0) {
        ::close(input_);
        input_ = -1;
    }
}

Finished Program::finish(Seconds patience) {
    // A child that reads its input until the end can now finish by itself.
    closeInput();
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(patience);
    Finished result;
    while (running() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result.inTime = !running();
    if (!result.inTime) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        ended_ = true;
    }
    // The status is -1 both after a timeout and after a death by signal; inTime tells them apart.
    result.status = result.inTime ? status_ : -1;
    result.out = out();
    result.err = err();
    return result;
}

std::string Program::out() const {
    return readFile(folder_ / "out");
}
std::string Program::err() const {
    return readFile(folder_ / "err");
}

Finished run(const std::vector<std::string>& argv, Seconds patience, const Environment& changes) {
    Program program(argv, changes);
    return program.finish(patience);
}

} // namespace qz::desktoptest
