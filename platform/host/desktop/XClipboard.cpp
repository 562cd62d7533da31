#include "desktop/XClipboard.h"

#include "desktop/Widgets.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace qz::host::desktop {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int32_t cantOpenClipboard = 521;
constexpr auto helperPatience = std::chrono::seconds(20); // the helper may start slowly under a sanitizer
constexpr auto ownerPatience = std::chrono::seconds(3);

[[noreturn]] void fail(const std::string& why) {
    throw qz::RuntimeError(cantOpenClipboard, u"qzhost", u"Can't open Clipboard: " + qz::fromUtf8(why));
}

// A connection of its own for each call: the toolkit's connection stays the toolkit's.
class Connection {
public:
    explicit Connection(const std::string& name)
        : display_(XOpenDisplay(name.c_str())) {}
    ~Connection() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* get() const { return display_; }
    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

private:
    Display* display_;
};

// Waits for an event that `matches`, other events are dropped. False once the deadline passes.
template <typename Match>
bool waitFor(Display* display, XEvent& event, Clock::time_point deadline, Match matches) {
    while (true) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (matches(event)) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(left.count()));
    }
}

// Reads and deletes a property of `window`; `type` receives its type.
std::string takeProperty(Display* display, Window window, Atom property, Atom& type) {
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    type = None;
    if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success) {
        return {};
    }
    std::string bytes;
    if (data != nullptr) {
        const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        bytes.assign(reinterpret_cast<const char*>(data), count * unit);
        XFree(data);
    }
    return bytes;
}

std::string latin1ToUtf8(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        qz::appendUtf8(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::u16string withCarriageReturns(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) {
            out += u'\r';
        }
        out += text[i];
    }
    return out;
}

void sendAll(int socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return; // the helper went away; its answer tells why
        }
        sent += static_cast<std::size_t>(n);
    }
}

std::string readAnswer(int socket, Clock::time_point deadline) {
    std::string answer;
    char buffer[256];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd wait{socket, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) == 0) {
            return answer + " (no answer in time)";
        }
        const ssize_t n = ::read(socket, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return answer;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

XClipboard::XClipboard(std::string display, std::string helper, std::recursive_mutex& lock)
    : display_(std::move(display))
    , helper_(std::move(helper))
    , lock_(lock) {}

void XClipboard::clear() {
    std::lock_guard guard(lock_);
    Connection connection(display_);
    if (connection.get() == nullptr) {
        fail("cannot open the display " + display_);
    }
    // The owner, if any, is told that it lost the clipboard; the helper then ends.
    XSetSelectionOwner(connection.get(), connection.atom("CLIPBOARD"), None, CurrentTime);
    XSync(connection.get(), False);
}

void XClipboard::setText(std::u16string_view text) {
    std::lock_guard guard(lock_);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        fail("no socket for the clipboard helper");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    std::string program = helper_, option = "--display", display = display_;
    char* argv[] = {program.data(), option.data(), display.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, helper_.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        fail("cannot start " + helper_);
    }
    sendAll(ends[0], withLineFeeds(qz::toUtf8(text)));
    ::shutdown(ends[0], SHUT_WR);
    const std::string answer = readAnswer(ends[0], Clock::now() + helperPatience);
    ::close(ends[0]);
    // The first process of the helper answers and ends; the one that serves is not our child.
    const bool ready = answer.rfind(clipboardReadyLine, 0) == 0;
    if (!ready) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ready) {
        fail(answer.empty() ? helper_ + " gave no answer" : answer);
    }
}

std::u16string XClipboard::text() {
    std::lock_guard guard(lock_);
    Connection connection(display_);
    Display* display = connection.get();
    if (display == nullptr) {
        fail("cannot open the display " + display_);
    }
    const Atom clipboard = connection.atom("CLIPBOARD"), property = connection.atom("QZHOST_PASTE");
    const Atom incremental = connection.atom("INCR");
    if (XGetSelectionOwner(display, clipboard) == None) {
        return {};
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    for (const Atom target : {connection.atom("UTF8_STRING"), XA_STRING}) {
        XConvertSelection(display, clipboard, target, property, window, CurrentTime);
        XFlush(display);
        XEvent event;
        const auto deadline = Clock::now() + ownerPatience;
        if (!waitFor(display, event, deadline, [&](const XEvent& e) {
                return e.type == SelectionNotify && e.xselection.requestor == window;
            })) {
            return {};
        }
        if (event.xselection.property == None) {
            continue; // the owner has no text of this kind
        }
        Atom type = None;
        std::string bytes = takeProperty(display, window, property, type);
        if (type == incremental) {
            bytes.clear();
            while (true) {
                const bool more = waitFor(display, event, Clock::now() + ownerPatience, [&](const XEvent& e) {
                    return e.type == PropertyNotify && e.xproperty.window == window &&
                           e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
                });
                if (!more) {
                    return {};
                }
                const std::string chunk = takeProperty(display, window, property, type);
                if (chunk.empty()) {
                    break;
                }
                bytes += chunk;
            }
        }
        return withCarriageReturns(qz::fromUtf8(target == XA_STRING ? latin1ToUtf8(bytes) : bytes));
    }
    return {};
}

} // namespace qz::host::desktop
