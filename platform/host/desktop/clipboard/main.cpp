// qzhost-clipboard: puts the text it reads on its standard input on the CLIPBOARD of an X
// display, answers "ready" on its standard output once it holds the clipboard, and then
// serves the text from a process of its own until another program takes the clipboard (or
// the display ends). The host layer starts it for each text it copies.
//
//   qzhost-clipboard [--display NAME] < text

#include "SelectionOwner.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

void say(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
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

// The serving process lets go of everything it inherited, so that nobody waits for it to
// close a pipe or leave a folder.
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

} // namespace

int main(int argc, char** argv) {
    const char* displayName = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--display") == 0 && i + 1 < argc) {
            displayName = argv[++i];
        } else {
            say(std::string("usage: ") + argv[0] + " [--display NAME] < text");
            return 2;
        }
    }
    const std::string text = readAll(STDIN_FILENO);
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr) {
        say(std::string("cannot open the display ") + (displayName != nullptr ? displayName : "(DISPLAY)"));
        return 1;
    }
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
