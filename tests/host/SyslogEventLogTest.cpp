#include "qzhost/SyslogEventLog.h"

#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"
#include "support/TempFolder.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

    // The receiver stops reading for good: whatever is sent to it fails.
    void close() {
        ::close(fd_);
        fd_ = -1;
    }

    // Throws away what has arrived, without waiting.
    void drain() {
        std::string buffer(1 << 16, '\0');
        while (::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT) >= 0) {
        }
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
    std::string pid =
        std::string("[").append(std::to_string(::getpid())).append("]: "); // no -Wrestrict at -O3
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

// The datagrams of one entry as they arrive, read while the entry is sent (the socket's queue
// holds only a few, so the sender waits for the reader), with the time stamp masked.
std::vector<std::string> receiveEntry(FakeSystemLog& systemLog, SyslogEventLog& log,
                                      const std::u16string& text) {
    std::vector<std::string> received;
    std::jthread reader([&] { // joined also when entry raises
        for (;;) {
            std::string& last = received.emplace_back(systemLog.receive());
            if (last.size() > 19)
                last.replace(4, 15, 15, '#'); // "<11>Dec 25 20:35:31 ..."
            const std::size_t number = last.find("]: (");
            const std::size_t slash = last.find('/', number);
            const std::size_t close = last.find(") ", number);
            if (number == std::string::npos || slash == std::string::npos || close == std::string::npos ||
                last.compare(number + 4, slash - number - 4, last, slash + 1, close - slash - 1) == 0)
                return; // not numbered, or the last part
        }
    });
    log.entry(text, EventType::Error);
    reader.join();
    return received;
}

TEST_F(Syslog, AnEntryTooLongForOneDatagramArrivesWholeInNumberedParts) {
    log.start(u"a.log");
    const std::string head = receiveEntry(systemLog, log, u"").front(); // "<11>... a.log[pid]: "
    const std::size_t room = 2048 - head.size();

    // a text that fills the datagram goes as it is; one byte more makes two parts
    EXPECT_EQ(receiveEntry(systemLog, log, std::u16string(room, u'x')),
              std::vector<std::string>{head + std::string(room, 'x')});
    const std::vector<std::string> two = receiveEntry(systemLog, log, std::u16string(room + 1, u'x'));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_THAT(two[0], StartsWith(head + "(1/2) x"));
    EXPECT_THAT(two[1], StartsWith(head + "(2/2) x"));

    // 100,000 characters, with characters of two and three bytes and line breaks among them
    std::u16string text;
    for (int i = 0; text.size() < 100000; ++i)
        text += i % 5 == 0 ? u"è€\r\n" : u"x";
    const std::vector<std::string> parts = receiveEntry(systemLog, log, text);
    ASSERT_GT(parts.size(), 50u);
    std::string joined;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_LE(parts[k].size(), 2048u);
        const std::string number =
            std::string("(").append(std::to_string(k + 1)).append("/").append(std::to_string(parts.size())) +
            ") "; // no -Wrestrict at -O3
        ASSERT_THAT(parts[k], StartsWith(head + number));
        joined += parts[k].substr(head.size() + number.size());
    }
    EXPECT_EQ(joined, qz::toUtf8(text)); // nothing lost, no character cut in two
}

// A receiver that stops reading: once its queue is full an entry of many datagrams cannot go. The
// sender gives up within a bounded time with the error a refused entry is, and the next entry goes
// again once the receiver reads.
TEST_F(Syslog, AnEntryTheReceiverDoesNotTakeFailsWithinTwoSeconds) {
    log.start(u"a.log");
    const std::u16string text(4'000'000, u'x'); // some 2,000 datagrams: more than any socket queue holds
    const auto start = std::chrono::steady_clock::now();
    std::future<void> sent = std::async(std::launch::async, [&] { log.entry(text, EventType::Error); });
    const bool ended = sent.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    const auto waited = std::chrono::steady_clock::now() - start;
    if (!ended) {
        systemLog.close(); // the send fails now: the test ends instead of hanging
        ADD_FAILURE() << "the entry still waits after 10 seconds";
    }
    try {
        sent.get();
        ADD_FAILURE() << "the entry went through";
    } catch (const qz::RuntimeError& e) {
        EXPECT_EQ(e.number(), qz::err::DeviceIo);
        EXPECT_THAT(qz::toUtf8(e.description()), HasSubstr(socketPath));
    }
    if (!ended) {
        return;
    }
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_LT(waited, std::chrono::seconds(4));

    systemLog.drain();
    log.entry(u"again", EventType::Information);
    EXPECT_THAT(systemLog.receive(), EndsWith("]: again"));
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
