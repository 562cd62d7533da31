#pragma once
// The desktop's clipboard (the X CLIPBOARD selection), through the helper qzhost-clipboard:
// the host process itself never connects to the display. A text set here is served by the
// helper, so that other programs can paste it while the host serves no events, and after the
// host has ended, until another program takes the clipboard. On the clipboard, lines end with
// LF, as X programs expect; text() gives them back with CR LF, the line end of the system's
// texts.

#include "qzhost/Clipboard.h"

#include <mutex>
#include <string>
#include <vector>

namespace qz::host::desktop {

class XClipboard final : public Clipboard {
public:
    // `display`: the X display's name; `helper`: the path of qzhost-clipboard. Every call
    // holds `lock`, the lock of the whole user interface.
    XClipboard(std::string display, std::string helper, std::recursive_mutex& lock);

    // Leaves the clipboard without an owner: nothing to paste.
    void clear() override;
    // Failures (no helper, no display) are a qz::RuntimeError 521.
    void setText(std::u16string_view text) override;
    // Empty when nobody owns the clipboard or its owner offers no text in time.
    std::u16string text() override;

private:
    // Runs the helper with `mode` ("" to copy), giving it `input`; its output.
    std::string runHelper(const std::vector<std::string>& mode, const std::string& input);

    std::string display_;
    std::string helper_;
    std::recursive_mutex& lock_;
};

// The exit of the helper's first process and its one line of answer.
inline constexpr const char* clipboardReadyLine = "ready";

} // namespace qz::host::desktop
