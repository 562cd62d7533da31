#pragma once
// The event log as the system log: datagrams in the syslog(3) format, facility user,
// errors at LOG_ERR and information at LOG_INFO, with the target's file name as identity.
// It speaks the protocol itself so that the socket can be chosen (tests bind their own).
// Each datagram holds at most 2,048 bytes, which every receiver takes whole: a longer entry goes
// as several, in order, each text after its number: "(1/3) ...", "(2/3) ...", "(3/3) ...".
// A receiver that stops reading holds no caller: an entry whose datagrams have not all gone within
// entryTimeout is refused, as one the receiver rejects (the parts sent before it stay sent).

#include "qzhost/EventLog.h"

#include <chrono>
#include <mutex>
#include <string>

namespace qz::host {

inline constexpr const char* systemLogSocket = "/dev/log";
inline constexpr std::chrono::milliseconds entryTimeout{2000};

class SyslogEventLog final : public EventLog {
public:
    explicit SyslogEventLog(std::string socketPath = systemLogSocket);
    ~SyslogEventLog() override;
    SyslogEventLog(const SyslogEventLog&) = delete;
    SyslogEventLog& operator=(const SyslogEventLog&) = delete;

    bool available() override;
    void start(std::u16string_view target) override;
    void entry(std::u16string_view text, EventType type) override;
    void stop(std::u16string_view target) override;

private:
    bool connectLocked();
    void disconnectLocked();
    using Deadline = std::chrono::steady_clock::time_point;
    bool sendLocked(const std::string& datagram, Deadline deadline);
    void deliverLocked(const std::string& datagram, Deadline deadline);

    std::mutex mutex_;
    std::string socketPath_;
    std::string identity_; // empty: the program's name
    int socket_ = -1;
};

// The identity of a target: its file name, with the characters that would end a syslog tag
// (blank, ':', '[', ']', control characters) turned into '_'.
std::string syslogIdentity(std::u16string_view target);

} // namespace qz::host
