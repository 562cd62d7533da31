#pragma once
// The desktop backend: message boxes and forms as modal windows of the toolkit (FLTK) on an
// X display, and the desktop's clipboard. One lock serialises every call, so that windows
// shown from several threads take turns; a box that a form's event handler shows (on the
// same thread) opens over the form.

#include "desktop/XClipboard.h"
#include "qzhost/UserInterface.h"

#include <mutex>
#include <string>

namespace qz::host::desktop {

class DesktopUserInterface final : public UserInterface, MessageBoxes, WindowHost {
public:
    // The display is already open for the toolkit; `displayName` names it for the clipboard.
    DesktopUserInterface(std::string displayName, std::string clipboardHelper);

    const char* name() const override { return "desktop"; }
    MessageBoxes& messageBoxes() override { return *this; }
    WindowHost& windows() override { return *this; }
    Clipboard& clipboard() override { return clipboard_; }

    MessageAnswer show(const MessageBoxRequest& request) override;
    FormOutcome showModal(const FormDescription& form, FormEvents& events) override;

private:
    std::recursive_mutex lock_;
    XClipboard clipboard_;
};

} // namespace qz::host::desktop
