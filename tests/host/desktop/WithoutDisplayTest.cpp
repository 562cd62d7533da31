// The same hosts without a display, or told to stay headless: nothing waits for a person,
// and no toolkit is loaded.

#include "DesktopFixture.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace qz::desktoptest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Nothing is set and two variables are removed, among them the DISPLAY that VirtualDisplay put
// into the test's environment and that the host would otherwise inherit.
const Environment noDisplay{{}, {"DISPLAY", "WAYLAND_DISPLAY"}};

class WithoutDisplayTest : public DesktopTest {};

// No window is waited for and no key is pressed: each host has to come to its end by itself. The
// added word --libraries makes it report what it has loaded, which shows that the toolkit was not
// merely unused but absent.
TEST_F(WithoutDisplayTest, TheScenariosFinishAtOnceWithTheDefaultAnswers) {
    struct Case {
        std::vector<std::string> words;
        const char* answer;
    };
    const Case cases[] = {
        {{"event", logs.str(), "Senza schermo"}, "WriteEvent: True"},
        {{"box", "Ignora Evento", "critical", "yesno", "0", "Desideri ignorare l'errore ?"}, "answer: Yes"},
        {{"not-initialised"}, "LogLoadHeader returned"},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since all of them run through the same checks.
        SCOPED_TRACE(c.words.front());
        std::vector<std::string> words = c.words;
        words.push_back("--libraries");
        auto host = startScenario(words, noDisplay);
        const Finished end = finished(*host);
        EXPECT_EQ(end.status, 0);
        EXPECT_THAT(end.out, HasSubstr(c.answer));
        EXPECT_THAT(end.out, HasSubstr("loaded libfltk: no"));
        EXPECT_THAT(end.out, HasSubstr("loaded libX11: no"));
        EXPECT_THAT(end.err, HasSubstr("(headless: "));
    }

    // The client meets the missing configuration with nobody to press OK. The box's title goes to
    // standard error instead, and the exit status is 3, as when a person has answered it.
    auto client = std::make_unique<Program>(
        std::vector<std::string>{QZ_QZCLIENT_PATH, "--config", (logs / "assente.xml").string(), "--log-dir",
                                 logs.str(), "call", "autentica", "userName=mrossi"},
        noDisplay);
    const Finished end = finished(*client);
    EXPECT_EQ(end.status, 3);
    EXPECT_THAT(end.err, HasSubstr("\"FILE CONFIGURAZIONE QZ NON TROVATO\" (critical, OK)"));
}

TEST_F(WithoutDisplayTest, ADisplayThatCannotBeOpenedLeavesTheHostHeadlessWithOneLine) {
    auto host = startScenario({"box", "Titolo", "none", "ok", "0", "Testo", "--libraries"},
                              {{"DISPLAY=:4093"}, {"WAYLAND_DISPLAY"}});
    const Finished end = finished(*host);
    EXPECT_THAT(end.out, HasSubstr("answer: OK"));
    EXPECT_THAT(end.out, HasSubstr("loaded libfltk: no"));
    EXPECT_THAT(end.err, HasSubstr("qzhost: cannot open the X display :4093: headless\n"));
    // Counting the lines shows that the failure to open the display is told once: one line for it
    // and three for the box.
    EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 4) << "that line, then the headless box\n"
                                                                   << end.err;
}

// A listener on the TCP port of an X display that takes connections and never answers them.
class SilentDisplay {
public:
    SilentDisplay() {
        // Display N of a host listens on TCP port 6000 + N, so 100 to 199 try ports 6100 to 6199
        // until one can be bound on the loopback address.
        for (number_ = 100; number_ < 200; ++number_) {
            socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(6000 + number_));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // accept() is never called. The kernel still completes connections into the backlog,
            // so a client gets connected and then waits for a reply to its greeting that does not
            // come. That differs from a refused connection, which fails at once.
            if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                ::listen(socket_, 8) == 0) {
                return;
            }
            ::close(socket_);
        }
        throw std::runtime_error("no free X port on 127.0.0.1");
    }
    ~SilentDisplay() { ::close(socket_); }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;
    // The address before the colon makes an X client connect over TCP; ":100" alone would lead it
    // to the local socket.
    std::string name() const { return "127.0.0.1:" + std::to_string(number_); }

private:
    int number_ = 0;
    int socket_ = -1;
};

TEST_F(WithoutDisplayTest, ADisplayThatNeverAnswersLeavesTheHostHeadlessWithinSeconds) {
    // Lives until the end of the test, so that the port stays open for as long as the host tries
    // it.
    const SilentDisplay silent;
    auto host = startScenario({"box", "Titolo", "none", "ok", "0", "Testo", "--libraries"},
                              {{"DISPLAY=" + silent.name()}, {"WAYLAND_DISPLAY"}});
    // The 30 seconds leave ample room for the host's own limit of 2 seconds, yet end a host that
    // hangs. ASSERT stops here in that case, as the checks below would say nothing more.
    const Finished end = host->finish(Seconds(30));
    ASSERT_TRUE(end.inTime) << "the first box waits for the display\n" << end.out << end.err;
    EXPECT_THAT(end.out, HasSubstr("answer: OK"));
    EXPECT_THAT(end.err, HasSubstr("qzhost: the X display " + silent.name() +
                                   " did not answer in 2 seconds: headless\n"));
    EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 4) << end.err;
}

TEST_F(WithoutDisplayTest, QzhostUiChoosesTheBackend) {
    // DISPLAY is left alone, so a working display is there to be used and the variable alone keeps
    // the host off it.
    auto headless = startScenario({"box", "Titolo", "none", "ok", "0", "Testo", "--libraries"},
                                  {{"QZHOST_UI=headless"}, {}});
    const Finished end = finished(*headless);
    EXPECT_THAT(end.out, HasSubstr("loaded libfltk: no"));
    EXPECT_THAT(end.err, HasSubstr("(headless: the default button)"));

    // And desktop takes the display, from a helper: the host itself maps neither the toolkit
    // nor Xlib.
    auto quiet = startScenario({"box", "Titolo", "none", "ok", "0", "Testo", "--libraries"},
                               {{"QZHOST_UI=desktop"}, {}});
    // Here the box is real and waits for a person: without the Return below the host would not
    // finish.
    const Window box = waitForWindow("Titolo", quiet.get());
    box.press({"Return"});
    const Finished shown = finished(*quiet);
    EXPECT_THAT(shown.out, HasSubstr("answer: OK"));
    // The desktop library is mapped while FLTK and Xlib are not, which shows that the window
    // belongs to another process.
    EXPECT_THAT(shown.out, HasSubstr("loaded libqzhost-desktop: yes"));
    EXPECT_THAT(shown.out, HasSubstr("loaded libfltk: no"));
    EXPECT_THAT(shown.out, HasSubstr("loaded libX11: no"));
}

} // namespace
} // namespace qz::desktoptest
