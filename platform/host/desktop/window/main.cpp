// qzhost-window: shows the windows of one call of the host layer (a message box, or a form
// with the boxes its event handlers show) on the X display, so that the host process itself
// holds no connection to the display and maps no toolkit. Started by the host with one
// socket as its standard input and output, it speaks the messages of WindowProtocol.h:
// first "ready", or "unavailable" with the reason when no display opens (or the display does
// not answer in a couple of seconds); then it carries out the host's requests until its
// input ends. A display that goes away while it shows something ends it with "lost".

#include "desktop/DisplayOpening.h"
#include "desktop/HostPipe.h"
#include "desktop/UiFont.h"
#include "desktop/WindowProtocol.h"
#include "window/WindowStack.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using namespace qz::host::desktop;

void tell(const Message& message) {
    if (!writeToHost(encode(message))) {
        ::_exit(1); // the host has gone
    }
}

// Written when the connection to the display breaks: set once it is open.
std::string lostWords;

int onDisplayLost(Display*) {
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, lostWords.data(), lostWords.size());
    ::_exit(1);
}

struct Input {
    std::string buffer;
    bool ended = false;
    WindowStack* stack = nullptr;
};

void onInput(int fd, void* data) {
    auto* input = static_cast<Input*>(data);
    char bytes[65536];
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (n <= 0) {
        input->ended = true;
        Fl::remove_fd(fd);
        return;
    }
    input->buffer.append(bytes, static_cast<std::size_t>(n));
    try {
        while (std::optional<Message> request = decode(input->buffer)) {
            input->stack->handle(*request);
        }
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "qzhost-window: %s\n", e.what());
        input->ended = true;
        Fl::remove_fd(fd);
    }
}

} // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN); // a host that has gone is seen in write()
    Display* display =
        openDisplayWithin(nullptr, encode({std::string(kinds::unavailable), {silentDisplay(nullptr)}}));
    if (display == nullptr) {
        tell({std::string(kinds::unavailable), {displayProblem(nullptr)}});
        return 0;
    }
    lostWords = encode(
        {std::string(kinds::lost), {"the X display " + std::string(DisplayString(display)) + " was lost"}});
    XSetIOErrorHandler(onDisplayLost);
    fl_open_display(display);
    registerUiFont();
    tell({std::string(kinds::ready), {}});
    {
        WindowStack stack(tell);
        Input input{{}, false, &stack};
        Fl::add_fd(STDIN_FILENO, FL_READ, onInput, &input);
        while (!input.ended) {
            Fl::wait(1e20); // (without a time, the toolkit does not wait while no window is shown)
            stack.report();
        }
    }
    // The windows are gone from the display before the host hears of the helper's end; the
    // connection itself ends with the process.
    XSync(display, False);
    return 0;
}
