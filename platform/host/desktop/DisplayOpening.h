#pragma once
// How the helpers of the desktop backend open the X display: with a deadline, since a display
// that takes the connection and never answers would hold XOpenDisplay for ever.

#include <string>

// As Xlib declares it, without the macros of its header (None, ...).
typedef struct _XDisplay Display;

namespace qz::host::desktop {

inline constexpr unsigned displayPatienceSeconds = 2;

// Why no display opens under `name` (null: DISPLAY), in the words of the host's one line.
std::string displayProblem(const char* name);
// What is said of a display that does not answer in time.
std::string silentDisplay(const char* name);

// XOpenDisplay, given displayPatienceSeconds. A display silent that long ends the process:
// it writes `lastWords` on its standard output and exits with status 1.
Display* openDisplayWithin(const char* name, std::string lastWords);

} // namespace qz::host::desktop
