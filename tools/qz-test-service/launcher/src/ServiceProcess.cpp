/*
 * Runs the service as a child process whose standard output is a pipe, and learns its port from
 * the first line it prints. The constructor returns only once that line has arrived, so a caller
 * can connect at once. stop() ends the child, collects its status and closes the pipe; the
 * destructor and a failed start both go through it.
 */
#include "qztestservice/ServiceProcess.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qz::testservice {

namespace {
// The first line of the service's output, read within `timeout`.
std::string readFirstLine(int fd, std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Reading one byte at a time takes nothing beyond the first line. The deadline holds for the
    // whole line, so a slow writer cannot extend it with each byte.
    while (line.empty() || line.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error("qz-test-service did not say where it listens");
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0)
            throw std::runtime_error("qz-test-service ended before it listened");
        line += c;
    }
    line.pop_back();
    return line;
}
} // namespace

std::filesystem::path ServiceProcess::defaultPath() {
    // A variable that is set but empty counts as not set.
    if (const char* path = std::getenv("QZ_TEST_SERVICE"); path != nullptr && *path != 0)
        return path;
    return QZ_TEST_SERVICE_PATH;
}

ServiceProcess::ServiceProcess(const ServiceOptions& options, const std::filesystem::path& executable)
    : https_(!options.cert.empty()) {
    // Port 0 lets the system choose a free port, so services can run side by side.
    std::vector<std::string> arguments{
        executable.string(),      "--port", "0", "--replies", options.replies.string(), "--requests",
        options.requests.string()};
    const auto add = [&](const char* name, const std::filesystem::path& value) {
        if (!value.empty()) {
            arguments.emplace_back(name);
            arguments.push_back(value.string());
        }
    };
    add("--write-config", options.writeConfig);
    add("--cert", options.cert);
    add("--key", options.key);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // Both ends close when the child executes its program. The copy made by dup2 does not carry
    // the flag, so the child keeps the pipe only as its standard output.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot create a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // As long as the parent held a write end, a child that ended early would never show as end of
    // file, and the start would wait for the full timeout.
    close(pipeFds[1]);
    output_ = pipeFds[0];
    if (spawned != 0) {
        close(output_);
        pid_ = -1;
        // posix_spawn returns the error number itself, so it is not taken from errno.
        throw std::runtime_error("cannot start " + executable.string() + ": " + std::strerror(spawned));
    }

    try {
        const std::string line = readFirstLine(output_, std::chrono::seconds(10));
        constexpr std::string_view prefix = "listening on 127.0.0.1:";
        if (line.rfind(prefix, 0) != 0)
            throw std::runtime_error("qz-test-service said: " + line);
        port_ = std::stoi(line.substr(prefix.size()));
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the child and the pipe are
        // released here.
        stop();
        throw;
    }
}

ServiceProcess::~ServiceProcess() {
    stop();
}

std::string ServiceProcess::address() const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/tessaro";
}

int ServiceProcess::stop() {
    // A second call finds -1 and returns, so the destructor may follow an explicit stop().
    if (pid_ < 0)
        return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    // The pipe stays open until the child has ended, so output it writes while stopping does not
    // meet a closed pipe.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (output_ >= 0) {
        close(output_);
        output_ = -1;
    }
    return status;
}

} // namespace qz::testservice
