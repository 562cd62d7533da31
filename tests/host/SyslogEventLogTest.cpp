#include "qzhost/SyslogEventLog.h"

#include "qzcom/RuntimeError.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <cstring>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using qz::host::EventType;
using qz::host::SyslogEventLog;
using qz::testsupport::TempFolder;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A datagram socket standing in for the system log.
class FakeSystemLog {
public:
    explicit FakeSystemLog(std::string path)
        : path_(std::move(path)) {
        bindSocket();
    }
    ~FakeSystemLog() { ::close(fd_); }
    FakeSystemLog(const FakeSystemLog&) = delete;
    FakeSystemLog& operator=(const FakeSystemLog&) = delete;

    // The daemon restarts: a new socket at the same path.
    void restart() {
        ::close(fd_);
        ::unlink(path_.c_str());
        bindSocket();
    }

    std::string receive() {
        std::string buffer(1 << 20, '\0');
        const ssize_t length = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (length < 0) {
            return "(nothing received: " + std::string(std::strerror(errno)) + ")";
        }
        buffer.resize(static_cast<std::size_t>(length));
        return buffer;
    }

private:
    void bindSocket() {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("bind failed");
        }
        const timeval wait{5, 0}; // a missing datagram fails the test instead of hanging it
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }

    std::string path_;
    int fd_ = -1;
};

class Syslog : public ::testing::Test {
protected:
    TempFolder folder{"qzhost"};
    std::string socketPath = folder.str() + "/log";
    FakeSystemLog systemLog{socketPath};
    SyslogEventLog log{socketPath};
    std::string pid = std::string("[").append(std::to_string(::getpid())).append("]: "); // no -Wrestrict at -O3
};

TEST_F(Syslog, EntriesCarryPriorityIdentityAndTheTextUnchanged) {
    EXPECT_TRUE(log.available());
    log.start(u"/opt/qz\\LOGQZ_VORTAK.Log");
    log.entry(u"Tipo Evento: ERRORE - Data: oggi\r\nNumero Errore: 5\r\nDescrizione errore: è",
              EventType::Error);
    const std::string error = systemLog.receive();
    EXPECT_THAT(error, StartsWith("<11>")); // user facility, LOG_ERR
    EXPECT_THAT(error, HasSubstr(" LOGQZ_VORTAK.Log" + pid));
    EXPECT_THAT(
        error,
        EndsWith(pid + "Tipo Evento: ERRORE - Data: oggi\r\nNumero Errore: 5\r\nDescrizione errore: è"));

    log.entry(u"Nome processo: QZ_VORTAK", EventType::Information);
    EXPECT_THAT(systemLog.receive(), StartsWith("<14>")); // LOG_INFO
}

TEST_F(Syslog, AfterStopEntriesGoOutUnderTheProgramName) {
    log.start(u"QZ_VORTAK.Log");
    log.stop(u"QZ_VORTAK.Log");
    log.entry(u"late", EventType::Error);
    EXPECT_THAT(systemLog.receive(), EndsWith(" qzhost_tests" + pid + "late"));
}

TEST_F(Syslog, SurvivesARestartOfTheSystemLog) {
    log.start(u"a.log");
    log.entry(u"one", EventType::Information);
    EXPECT_THAT(systemLog.receive(), EndsWith("one"));
    systemLog.restart();
    log.entry(u"two", EventType::Information);
    EXPECT_THAT(systemLog.receive(), EndsWith("two"));
}

TEST_F(Syslog, AnEntryTooLongForTheSocketIsCutNotLost) {
    log.start(u"a.log");
    log.entry(std::u16string(400000, u'x'), EventType::Error);
    const std::string received = systemLog.receive();
    EXPECT_THAT(received, StartsWith("<11>"));
    EXPECT_LE(received.size(), 2048u);
    EXPECT_THAT(received, EndsWith("xxxx"));
}

TEST(SyslogMissing, NoSocketIsReportedAndAnEntryIsRefused) {
    TempFolder folder{"qzhost"};
    SyslogEventLog log(folder.str() + "/none");
    EXPECT_FALSE(log.available());
    log.start(u"QZ_VORTAK.Log");
    try {
        log.entry(u"x", EventType::Error);
        ADD_FAILURE();
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), qz::err::DeviceIo);
        EXPECT_NE(e.description().find(u"/none"), std::u16string::npos);
    }
}

TEST(SyslogIdentity, TheTargetsFileNameWithTagBreakersReplaced) {
    EXPECT_EQ(qz::host::syslogIdentity(u"C:\\Log\\QZ_VORTAK.Log"), "QZ_VORTAK.Log");
    EXPECT_EQ(qz::host::syslogIdentity(u"/opt/qz/LOGQZ_VORTAK.Log"), "LOGQZ_VORTAK.Log");
    EXPECT_EQ(qz::host::syslogIdentity(u"my log:[1]"), "my_log__1_");
    EXPECT_EQ(qz::host::syslogIdentity(u""), "");
}

} // namespace
