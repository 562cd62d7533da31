#include "qzhost/SyslogEventLog.h"

#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace qz::host {

namespace {

constexpr int facilityUser = 1 << 3;
constexpr int severityError = 3; // LOG_ERR
constexpr int severityInfo = 6;  // LOG_INFO
// The largest datagram sent: what a syslog receiver takes whole. RFC 5424 asks every receiver
// to take 2,048 octets; rsyslog takes 8 KiB by default, journald and syslog-ng more.
constexpr std::size_t largestDatagram = 2048;
// The least room for the text in each part, even where a long identity leaves less below
// the largest datagram (the datagram is then larger).
constexpr std::size_t leastRoom = 512;

// "Dec 25 20:35:31", month names in English whatever the locale, as syslog(3) writes them.
std::string timestamp() {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%s %2d %02d:%02d:%02d", months[local.tm_mon], local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// The ends of the pieces of a UTF-8 text of at most `room` bytes each, cut at character boundaries.
std::vector<std::size_t> pieceEnds(const std::string& text, std::size_t room) {
    std::vector<std::size_t> ends;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = std::min(begin + room, text.size());
        while (end < text.size() && end > begin + 1 &&
               (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        ends.push_back(end);
        begin = end;
    }
    return ends;
}

// The datagrams of one entry: the head and the text, or, for a text too long for one, the head
// and a part of the text after its number, "(1/3) ", "(2/3) ", "(3/3) ".
std::vector<std::string> datagrams(const std::string& head, const std::string& text) {
    if (head.size() + text.size() <= largestDatagram) {
        return {head + text};
    }
    for (std::size_t digits = 1;; ++digits) {
        const std::size_t overhead = head.size() + 2 * digits + 4; // the head, "(", "/", ") "
        const std::size_t room =
            overhead + leastRoom < largestDatagram ? largestDatagram - overhead : leastRoom;
        const std::vector<std::size_t> ends = pieceEnds(text, room);
        const std::string count = std::to_string(ends.size());
        if (count.size() > digits) {
            continue; // the numbers take more room than was left for them
        }
        std::vector<std::string> out;
        std::size_t begin = 0;
        for (std::size_t k = 0; k < ends.size(); ++k) {
            std::string datagram = head;
            datagram += '(';
            datagram += std::to_string(k + 1);
            datagram += '/';
            datagram += count;
            datagram += ") ";
            datagram.append(text, begin, ends[k] - begin);
            out.push_back(std::move(datagram));
            begin = ends[k];
        }
        return out;
    }
}

qz::RuntimeError refused(const std::string& socketPath, int error) {
    const std::u16string where = u"The system log at '" + qz::fromUtf8(socketPath) + u"'";
    if (error == ETIMEDOUT) {
        return qz::RuntimeError(qz::err::DeviceIo, u"qzhost",
                                where + u" did not take the entry within " +
                                    qz::fromUtf8(std::to_string(entryTimeout.count())) +
                                    u" ms (its queue stayed full)");
    }
    return qz::RuntimeError(qz::err::DeviceIo, u"qzhost",
                            where + u" refused the entry: " + qz::fromUtf8(std::strerror(error)));
}

} // namespace

std::string syslogIdentity(std::u16string_view target) {
    const std::size_t slash = target.find_last_of(u"\\/");
    std::string identity = qz::toUtf8(slash == std::u16string_view::npos ? target : target.substr(slash + 1));
    for (char& c : identity) {
        if (c == ' ' || c == ':' || c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20 ||
            c == 0x7F) {
            c = '_';
        }
    }
    return identity;
}

SyslogEventLog::SyslogEventLog(std::string socketPath)
    : socketPath_(std::move(socketPath)) {}

SyslogEventLog::~SyslogEventLog() {
    disconnectLocked();
}

bool SyslogEventLog::available() {
    struct stat status {};
    return ::stat(socketPath_.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

void SyslogEventLog::start(std::u16string_view target) {
    std::lock_guard lock(mutex_);
    identity_ = syslogIdentity(target);
}

void SyslogEventLog::stop(std::u16string_view) {
    std::lock_guard lock(mutex_);
    identity_.clear();
    disconnectLocked();
}

void SyslogEventLog::entry(std::u16string_view text, EventType type) {
    std::lock_guard lock(mutex_);
    const int priority = facilityUser | (type == EventType::Error ? severityError : severityInfo);
    const std::string identity = identity_.empty() ? std::string(program_invocation_short_name) : identity_;
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string head(1, '<');
    head += std::to_string(priority) + ">" + timestamp() + " " + identity + "[" + std::to_string(::getpid()) +
            "]: ";
    const std::vector<std::string> parts = datagrams(head, qz::toUtf8(text));
    if (!connectLocked()) {
        throw refused(socketPath_, errno);
    }
    const Deadline deadline = std::chrono::steady_clock::now() + entryTimeout;
    for (const std::string& datagram : parts) {
        deliverLocked(datagram, deadline);
    }
}

void SyslogEventLog::deliverLocked(const std::string& datagram, Deadline deadline) {
    if (sendLocked(datagram, deadline)) {
        return;
    }
    // the log may have been restarted: once more on a new connection
    disconnectLocked();
    if (!connectLocked() || !sendLocked(datagram, deadline)) {
        throw refused(socketPath_, errno);
    }
}

bool SyslogEventLog::connectLocked() {
    if (socket_ >= 0) {
        return true;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath_.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
        return false;
    }
    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        disconnectLocked();
        errno = error;
        return false;
    }
    return true;
}

void SyslogEventLog::disconnectLocked() {
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

// Waits for room in the receiver's queue until the deadline; false with errno ETIMEDOUT after it.
bool SyslogEventLog::sendLocked(const std::string& datagram, Deadline deadline) {
    for (;;) {
        if (::send(socket_, datagram.data(), datagram.size(), MSG_NOSIGNAL | MSG_DONTWAIT) >= 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return false;
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            errno = ETIMEDOUT;
            return false;
        }
        pollfd room{socket_, POLLOUT, 0};
        if (::poll(&room, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            return false;
        }
    }
}

} // namespace qz::host
