// qzhost-clipboard: the desktop's CLIPBOARD for the host layer, which starts it for each call.
//
//   qzhost-clipboard [--display NAME] < text     puts the text on the clipboard, answers "ready"
//                                                once it holds it, then serves it from a process
//                                                of its own until another program takes the
//                                                clipboard (or the display ends)
//   qzhost-clipboard [--display NAME] --paste    writes the clipboard's text (UTF-8)
//   qzhost-clipboard [--display NAME] --clear    leaves the clipboard without an owner
//
// A failure is one line on standard output and exit status 1. A display that does not answer
// in a couple of seconds is a failure too.

#include "SelectionOwner.h"
#include "SelectionReader.h"
#include "desktop/DisplayOpening.h"
#include "desktop/HostPipe.h"

#include <X11/Xlib.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

void say(const std::string& line) {
    qz::host::desktop::writeToHost(line + "\n");
}

std::string readAll(int fd) {
    std::string bytes;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// The serving process lets go of what it was started with, so that nobody waits for it to
// close a pipe or leave a folder. (The host starts it with no other descriptor.)
void detach() {
    ::setsid();
    [[maybe_unused]] const int moved = ::chdir("/");
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) {
        ::dup2(null, fd);
    }
    if (null > 2) {
        ::close(null);
    }
}

int serve(Display* display, const std::string& text) {
    qz::host::clipboard::SelectionOwner owner(display, text);
    std::string why;
    if (!owner.take(why)) {
        say(why);
        return 1;
    }
    const pid_t server = ::fork();
    if (server < 0) {
        say(std::string("cannot fork: ") + std::strerror(errno));
        return 1;
    }
    if (server > 0) {
        say("ready");
        ::_exit(0); // the connection is the server's now: close nothing
    }
    detach();
    owner.serve();
    XCloseDisplay(display);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* displayName = nullptr;
    enum class Mode { Copy, Paste, Clear } mode = Mode::Copy;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--display") == 0 && i + 1 < argc) {
            displayName = argv[++i];
        } else if (std::strcmp(argv[i], "--paste") == 0) {
            mode = Mode::Paste;
        } else if (std::strcmp(argv[i], "--clear") == 0) {
            mode = Mode::Clear;
        } else {
            say(std::string("usage: ") + argv[0] + " [--display NAME] [--paste | --clear] < text");
            return 2;
        }
    }
    const std::string text = mode == Mode::Copy ? readAll(STDIN_FILENO) : std::string();
    Display* display = qz::host::desktop::openDisplayWithin(
        displayName, qz::host::desktop::silentDisplay(displayName) + "\n");
    if (display == nullptr) {
        say(qz::host::desktop::displayProblem(displayName));
        return 1;
    }
    switch (mode) {
    case Mode::Copy:
        return serve(display, text);
    case Mode::Paste:
        qz::host::desktop::writeToHost(qz::host::clipboard::readClipboard(display));
        break;
    case Mode::Clear:
        // The owner, if any, is told that it lost the clipboard; a helper serving it then ends.
        XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), None, CurrentTime);
        XSync(display, False);
        break;
    }
    XCloseDisplay(display);
    return 0;
}
