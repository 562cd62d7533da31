#pragma once
// Parts of a test that run in a child process: bounded in time, so that a fault that would hang
// fails the test instead of stopping it, and as an unprivileged user. Where the test runs as root
// (as CI does) the child becomes "nobody" (65534), for whom mode bits count: root may read and
// write any file.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace childprocess {

inline constexpr uid_t nobody = 65534;
inline constexpr int cannotDrop = 77; // the exit status of a child that could not drop privileges

// What a child did: whether it ended by itself, its status, and what it wrote.
struct Outcome {
    bool exited = false;
    int status = -1;
    int signal = 0;
    std::string out; // standard output, or what a body returned
    std::string err; // standard error

    bool couldNotDrop() const { return exited && status == cannotDrop; }
};

// Drops to nobody when root; false when that did not work.
inline bool dropPrivileges() {
    if (geteuid() != 0)
        return true;
    return setgroups(0, nullptr) == 0 && setresgid(nobody, nobody, nobody) == 0 &&
           setresuid(nobody, nobody, nobody) == 0;
}

namespace detail {

// Reads both pipes to their end, whichever the child writes first.
inline void readBoth(int outFd, int errFd, std::string& out, std::string& err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* into[2] = {&out, &err};
    int open = 2;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

// Runs child() in a child process whose standard output and error go to the outcome; the child
// drops its privileges if asked and is killed after seconds. child() must end the process itself.
inline Outcome run(const std::function<void()>& child, unsigned seconds, bool unprivileged) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return {};
    const pid_t pid = fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        close(err[0]);
        close(err[1]);
        if (unprivileged && !dropPrivileges())
            _exit(cannotDrop);
        alarm(seconds); // kept across exec
        child();
        _exit(0);
    }
    close(out[1]);
    close(err[1]);
    Outcome outcome;
    readBoth(out[0], err[0], outcome.out, outcome.err);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return outcome;
}

} // namespace detail

// body() in an unprivileged child, for at most seconds; what it returned is the outcome's out. A
// body that would read without end runs out of memory in the child (outside AddressSanitizer,
// which needs the address space), not on the machine.
inline Outcome runUnprivileged(const std::function<std::string()>& body, unsigned seconds = 10) {
    return detail::run(
        [&] {
#ifndef __SANITIZE_ADDRESS__
            const rlimit memory{rlim_t{2} << 30, rlim_t{2} << 30};
            setrlimit(RLIMIT_AS, &memory);
#endif
            const std::string result = body();
            std::fwrite(result.data(), 1, result.size(), stdout);
            std::fflush(stdout);
            _exit(0);
        },
        seconds, true);
}

// A program, with its arguments, in a child for at most seconds: as this process's user, or
// unprivileged.
inline Outcome runProgram(const std::vector<std::string>& argv, bool unprivileged = false,
                          unsigned seconds = 10) {
    return detail::run(
        [&] {
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        },
        seconds, unprivileged);
}

} // namespace childprocess
