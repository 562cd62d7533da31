#pragma once
// The user-interface backend behind message boxes, modal windows and the clipboard. The
// backend is chosen once per process: the desktop one where a display is present (DISPLAY
// or WAYLAND_DISPLAY) and the desktop backend is built, the headless one elsewhere.
// QZHOST_UI=headless (or desktop) forces the choice. The desktop backend lives in its own
// shared object (qzvortak/libqzhost-desktop.so in libqzhost.so's folder), loaded only when
// the first box, form or clipboard call needs it; it shows the windows from helper
// processes, so the host process never connects to the display itself. A display that
// cannot be opened, or does not answer in a couple of seconds, then leaves the process
// headless, with one line on standard error.

#include "qzhost/Clipboard.h"
#include "qzhost/Forms.h"
#include "qzhost/MessageBoxes.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace qz::host {

class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual const char* name() const = 0;
    virtual MessageBoxes& messageBoxes() = 0;
    virtual WindowHost& windows() = 0;
    virtual Clipboard& clipboard() = 0;
};

enum class UserInterfaceKind { Headless, Desktop };

// The choice, from the QZHOST_UI setting (null when unset), whether a display is present
// and whether the desktop backend is built. `note` receives why a forced choice was not taken.
UserInterfaceKind chooseUserInterface(const char* setting, bool displayPresent, bool desktopBuilt,
                                      std::string* note = nullptr);
// The backend for this process, chosen from its environment.
std::unique_ptr<UserInterface> makeUserInterface();

// Loads the desktop backend, which makes sure that a display opens. Null, with the reason in
// `why`, when the shared object is missing or no display can be opened.
std::unique_ptr<UserInterface> loadDesktopUserInterface(std::string& why);

// The entry point that the desktop backend exports (C linkage, so that dlsym finds it). It is
// told the folder it was loaded from, where its helpers are installed too.
using OpenDesktopFunction = UserInterface* (*)(const std::string* folder, std::string* why);
inline constexpr const char* openDesktopSymbol = "qzhostOpenDesktop";
inline constexpr const char* desktopLibraryName = "libqzhost-desktop.so";

// For a process without a user: writes what would be shown to `out` (standard error by
// default) and takes the default answer at once: a box's default button, a form's cancel
// path (closed without a click). The clipboard lives in the process. Never blocks.
class HeadlessUserInterface final : public UserInterface, MessageBoxes, WindowHost, Clipboard {
public:
    explicit HeadlessUserInterface(std::FILE* out = stderr);

    const char* name() const override { return "headless"; }
    MessageBoxes& messageBoxes() override { return *this; }
    WindowHost& windows() override { return *this; }
    Clipboard& clipboard() override { return *this; }

    MessageAnswer show(const MessageBoxRequest& request) override;
    FormOutcome showModal(const FormDescription& form, FormEvents& events) override;
    void clear() override;
    void setText(std::u16string_view text) override;
    std::u16string text() override;

private:
    void say(const std::string& text);

    std::FILE* out_;
    std::mutex mutex_;
    std::u16string clipboard_;
};

} // namespace qz::host
