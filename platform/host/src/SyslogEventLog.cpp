#include "qzhost/SyslogEventLog.h"

#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qz::host {

namespace {

constexpr int facilityUser = 1 << 3;
constexpr int severityError = 3; // LOG_ERR
constexpr int severityInfo = 6;  // LOG_INFO
// What every receiver must take (RFC 5424); a longer entry the socket refuses is cut to it.
constexpr std::size_t shortestAcceptedSize = 2048;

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

// Cut at a character boundary of the UTF-8 text.
void truncateUtf8(std::string& text, std::size_t size) {
    if (text.size() <= size) {
        return;
    }
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) {
        --size;
    }
    text.resize(size);
}

qz::RuntimeError refused(const std::string& socketPath, int error) {
    return qz::RuntimeError(qz::err::DeviceIo, u"qzhost",
                            u"The system log at '" + qz::fromUtf8(socketPath) + u"' refused the entry: " +
                                qz::fromUtf8(std::strerror(error)));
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
    std::string datagram(1, '<');
    datagram += std::to_string(priority) + ">" + timestamp() + " " + identity + "[" +
                std::to_string(::getpid()) + "]: " + qz::toUtf8(text);
    if (!connectLocked()) {
        throw refused(socketPath_, errno);
    }
    if (sendLocked(datagram)) {
        return;
    }
    if (errno == EMSGSIZE) {
        truncateUtf8(datagram, shortestAcceptedSize);
    } else { // the log may have been restarted: once more on a new connection
        disconnectLocked();
        if (!connectLocked()) {
            throw refused(socketPath_, errno);
        }
    }
    if (!sendLocked(datagram)) {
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

bool SyslogEventLog::sendLocked(const std::string& datagram) {
    ssize_t sent;
    do {
        sent = ::send(socket_, datagram.data(), datagram.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent >= 0;
}

} // namespace qz::host
