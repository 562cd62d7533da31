/*
 * Starts a helper program on one end of a socket pair, exchanges bytes with it over the other end
 * and collects its exit status. Sending and receiving both read through readSome, which appends to
 * one buffer and notes whether the output has ended or the wait ran out. finish closes the socket
 * before it waits for the process, so nothing can be sent or received afterwards. The destructor
 * calls finish too, so a helper is waited for even if the caller forgets.
 */
#include "desktop/HelperProcess.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qz::host::desktop {

namespace {

constexpr auto patienceAtEnd = std::chrono::seconds(5);

// Turns a deadline into a timeout for poll: -1 waits without limit, and a deadline already passed
// gives 0, so data that has already arrived can still be read. Longer waits are capped at INT_MAX
// milliseconds.
int millisecondsUntil(std::optional<HelperProcess::Clock::time_point> deadline) {
    if (!deadline) {
        return -1;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - HelperProcess::Clock::now())
            .count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
}

std::string howItEnded(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status) == 0 ? std::string()
                                        : "exit status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status));
    }
    return "an unknown end";
}

} // namespace

// The helper gets the same socket end as its standard input and output, and the object returned
// keeps the other end.
std::unique_ptr<HelperProcess> HelperProcess::start(const std::string& program,
                                                    const std::vector<std::string>& arguments,
                                                    std::string& why) {
    int ends[2];
    // Close-on-exec keeps both ends out of other programs the host starts; the copies that dup2
    // makes at 0 and 1 do not carry the flag, so they survive into the helper.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        why = std::string("no socket for ") + program + ": " + std::strerror(errno);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // Every descriptor above standard error is closed in the helper (close_range).
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers are taken only after `words` is complete, since growing it later could move the
    // strings they point into.
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno. The host then closes its copy
    // of the helper's end, as otherwise it would never see the end of the helper's output.
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        why = "cannot start " + program + ": " + std::strerror(spawned);
        return nullptr;
    }
    return std::unique_ptr<HelperProcess>(new HelperProcess(pid, ends[0]));
}

HelperProcess::HelperProcess(pid_t pid, int socket)
    : pid_(pid)
    , socket_(socket) {}

HelperProcess::~HelperProcess() {
    finish(patienceAtEnd);
}

// True means the caller may go on, not that bytes arrived: an interrupted call returns true with
// nothing added. False means either the timeout, noted in timedOut_, or the end of the output,
// noted in outputEnded_.
bool HelperProcess::readSome(int timeoutMs) {
    pollfd wait{socket_, POLLIN, 0};
    const int ready = ::poll(&wait, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) {
        return true;
    }
    if (ready == 0) {
        timedOut_ = true;
        return false;
    }
    char buffer[65536];
    const ssize_t n = ::read(socket_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return true;
    }
    if (n <= 0) {
        outputEnded_ = true;
        return false;
    }
    received_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// Waits for room and for incoming bytes at once, because a helper blocked on writing its own
// output would never get to read ours.
bool HelperProcess::send(std::string_view bytes) {
    if (socket_ < 0) {
        return false; // finished
    }
    while (!bytes.empty()) {
        pollfd wait{socket_, POLLOUT | POLLIN, 0};
        if (::poll(&wait, 1, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if ((wait.revents & POLLIN) != 0 && !outputEnded_) {
            readSome(0);
        }
        if ((wait.revents & (POLLERR | POLLHUP)) != 0 && (wait.revents & POLLOUT) == 0) {
            return false;
        }
        if ((wait.revents & POLLOUT) != 0) {
            // MSG_DONTWAIT takes only what fits now, so the loop gets back to reading;
            // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end
            // the host.
            const ssize_t n = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            if (n < 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    return true;
}

void HelperProcess::endInput() {
    if (socket_ >= 0) {
        ::shutdown(socket_, SHUT_WR);
    }
}

// Only bytes that arrive during this call count. What send collected earlier is already in
// received(), so look there before waiting for more.
bool HelperProcess::receive(std::optional<Clock::time_point> deadline) {
    timedOut_ = false;
    while (!outputEnded_ && socket_ >= 0) {
        const std::size_t before = received_.size();
        if (!readSome(millisecondsUntil(deadline))) {
            return false;
        }
        // An interrupted wait adds nothing, so the loop waits again with the time that is left.
        if (received_.size() > before) {
            return true;
        }
    }
    return false;
}

// A second call returns an empty string at once, as the process has been reaped and its pid may
// belong to another by then.
std::string HelperProcess::finish(Clock::duration patience) {
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
    if (ended_) {
        return {};
    }
    ended_ = true;
    const auto deadline = Clock::now() + patience;
    int status = 0;
    while (true) {
        // waitpid has no timeout, so the end is polled for every 5 ms; even with no patience the
        // helper is checked once before it is killed.
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            return howItEnded(status);
        }
        if (done < 0 && errno != EINTR) {
            return {}; // reaped elsewhere (SIGCHLD ignored): nothing to tell
        }
        if (Clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            // Waits for the killed process as well, so that it does not remain a zombie.
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            return "killed after waiting for its end";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace qz::host::desktop
