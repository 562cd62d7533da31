/*
 * Opens an X display under a SIGALRM deadline and words the messages for a display that is absent
 * or silent.
 */
#include "desktop/DisplayOpening.h"

#include <X11/Xlib.h>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace qz::host::desktop {

namespace {

// What the alarm's handler writes: set before the alarm is armed, read only by the handler.
std::string lastWordsAtAlarm;

// Runs as a signal handler while XOpenDisplay may be halfway through, so it uses just write and
// _exit, which are allowed there.
void onAlarm(int) {
    [[maybe_unused]] const ssize_t written =
        ::write(STDOUT_FILENO, lastWordsAtAlarm.data(), lastWordsAtAlarm.size());
    ::_exit(1);
}

// XDisplayName gives the name passed in, or DISPLAY's value when that is null or empty.
std::string nameOf(const char* name) {
    const char* shown = XDisplayName(name);
    return shown != nullptr ? shown : "";
}

} // namespace

std::string displayProblem(const char* name) {
    const std::string display = nameOf(name);
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!display.empty()) {
        return "cannot open the X display " + display;
    }
    // Reached only without any display name, when a Wayland session explains why.
    if (wayland != nullptr && *wayland != '\0') {
        return std::string("WAYLAND_DISPLAY=") + wayland +
               " but no X display (DISPLAY unset; XWayland is needed)";
    }
    return "no X display (DISPLAY unset)";
}

std::string silentDisplay(const char* name) {
    return "the X display " + nameOf(name) + " did not answer in " + std::to_string(displayPatienceSeconds) +
           " seconds";
}

Display* openDisplayWithin(const char* name, std::string lastWords) {
    lastWordsAtAlarm = std::move(lastWords);
    struct sigaction alarm = {};
    struct sigaction before = {};
    alarm.sa_handler = onAlarm;
    sigemptyset(&alarm.sa_mask);
    ::sigaction(SIGALRM, &alarm, &before);
    ::alarm(displayPatienceSeconds);
    // The alarm is cancelled before the earlier handler returns, so this deadline cannot fire into
    // that handler.
    Display* display = XOpenDisplay(name);
    ::alarm(0);
    ::sigaction(SIGALRM, &before, nullptr);
    return display;
}

} // namespace qz::host::desktop
