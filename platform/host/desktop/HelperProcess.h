#pragma once
// A helper program of the desktop backend, started from the host with one socket as its
// standard input and output. It inherits no other descriptor of the host (pipes, sockets,
// locks), so that nothing the host held stays held by a helper that outlives it. Its
// standard error is the host's.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace qz::host::desktop {

class HelperProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Starts `program` with these arguments; null, with the reason in `why`, when it cannot.
    static std::unique_ptr<HelperProcess> start(const std::string& program,
                                                const std::vector<std::string>& arguments, std::string& why);
    // Closes the socket and waits a little for the helper's end, then kills it.
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // Writes all of `bytes`, reading what the helper says meanwhile (received() keeps it), so
    // that neither side waits for the other. False once the helper has gone.
    bool send(std::string_view bytes);
    // No more input for the helper: it sees the end of its standard input.
    void endInput();
    // Waits for more of what the helper says, until `deadline` (none: as long as it takes).
    // False at the end of its output, or at the deadline (then timedOut() is true).
    bool receive(std::optional<Clock::time_point> deadline = std::nullopt);
    std::string& received() { return received_; }
    bool timedOut() const { return timedOut_; }
    // Waits for the helper's end, killing it after `patience`; "" for a plain exit with
    // status 0, else how it ended ("exit status 1", "signal 9").
    std::string finish(Clock::duration patience);

private:
    HelperProcess(pid_t pid, int socket);
    bool readSome(int timeoutMs);

    pid_t pid_;
    int socket_;
    bool ended_ = false;
    bool outputEnded_ = false;
    bool timedOut_ = false;
    std::string received_;
};

} // namespace qz::host::desktop
