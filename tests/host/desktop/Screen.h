#pragma once
// The display of the desktop tests (an Xvfb server of their own) and what a user does on
// it, through the usual X tools: xdotool finds windows, clicks and types; xwd and convert
// take screenshots; xclip pastes. Closing a window with its close box is what a window
// manager does: a WM_DELETE_WINDOW message, sent here with Xlib.

#include "Programs.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qz::desktoptest {

// Patience for a window to appear or go: generous, for builds under the sanitizers.
inline constexpr Seconds windowPatience{60};

// A gtest environment: starts Xvfb on a free display, sets DISPLAY for the test and the
// programs it runs, and stops the server at the end (which also ends every clipboard
// helper that served on it).
class VirtualDisplay final : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    static const std::string& name(); // ":N"
    // The server killed, as a crash or a lost connection would end it; started again on the
    // same display.
    static void kill();
    static void restart();
    // Restarted if a test has killed it, so that the next test in this process has a display.
    static void restartIfKilled();

private:
    void releaseNumber();

    std::unique_ptr<Program> server_;
    int numberHeld_ = -1; // a socket that keeps the display's number while its server is away
};

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::uint32_t at(int x, int y) const; // 0xRRGGBB
};

struct WindowIcon {
    int size = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y * size + x)]; }
};

// A shown top-level window, by its X identifier.
struct Window {
    std::string id;

    std::string title() const;
    std::pair<int, int> size() const;
    bool visible() const;
    void click(int x, int y) const;                          // in the window
    void drag(int fromX, int fromY, int toX, int toY) const; // with the first button held
    void press(const std::vector<std::string>& keys) const;  // xdotool key names, given the focus first
    void closeBox() const;
    std::vector<WindowIcon> icons() const; // _NET_WM_ICON
    // The names of the atoms in a property of type ATOM (_NET_WM_WINDOW_TYPE, _NET_WM_STATE).
    std::vector<std::string> atoms(const std::string& property) const;
    std::string transientFor() const;     // the window's WM_TRANSIENT_FOR, "" when it has none
    std::vector<long> motifHints() const; // _MOTIF_WM_HINTS: flags, functions, decorations, ...
    // Writes <screenshots>/<name>.png and returns the picture.
    Image screenshot(const std::string& name) const;
};

// The window with exactly this title, once it is visible; fails the test when none comes
// in time, or when `host` ends before.
Window waitForWindow(const std::string& title, Program* host = nullptr, Seconds patience = windowPatience);
// True once no visible window has this title.
bool waitUntilGone(const std::string& title, Seconds patience = windowPatience);
// The whole screen, as <screenshots>/<name>.png.
Image screenshotOfScreen(const std::string& name);
// What a paste from the CLIPBOARD gives (xclip), or "" when nothing is offered.
std::string pasteClipboard();

// Whether a window offers the window manager's close function, as its _MOTIF_WM_HINTS tell.
bool offersClose(const std::vector<long>& motifHints);

// How many clipboard helpers (qzhost-clipboard) serve this display now.
int clipboardHelpers();
bool waitForClipboardHelpers(int count, Seconds patience = windowPatience);

// Writes an RGBA or ARGB picture as <screenshots>/<name>.png, enlarged `scale` times.
void writeArgbPng(const std::string& name, int width, int height, const std::vector<std::uint32_t>& argb,
                  int scale);
std::filesystem::path screenshotFolder();

} // namespace qz::desktoptest
