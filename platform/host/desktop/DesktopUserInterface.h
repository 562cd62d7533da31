#pragma once
// The desktop backend: message boxes and forms as modal windows on an X display, and the
// desktop's clipboard. The windows are shown by a helper process, qzhost-window, one for
// each call (a box, or a form with the boxes its event handlers show); the form's behaviour
// stays here, its event handlers running on the caller's thread. The host process itself
// holds no connection to the display, so a display that goes away fails the call that
// showed a window and never ends the host. One lock serialises every call, so that windows
// shown from several threads take turns; a box that a form's event handler shows (on the
// same thread) opens over the form.

#include "desktop/XClipboard.h"
#include "qzhost/UserInterface.h"

#include <mutex>
#include <string>

namespace qz::host::desktop {

class WindowHelper;

class DesktopUserInterface final : public UserInterface, MessageBoxes, WindowHost {
public:
    // `folder`: where the helpers are; `displayName`: the display the clipboard helper uses.
    DesktopUserInterface(const std::string& folder, std::string displayName);
    ~DesktopUserInterface() override;

    const char* name() const override { return "desktop"; }
    MessageBoxes& messageBoxes() override { return *this; }
    WindowHost& windows() override { return *this; }
    Clipboard& clipboard() override { return clipboard_; }

    // A display that cannot be opened for the call (gone since the process chose the
    // desktop) makes that call headless, after one line on standard error. A display lost
    // while the window is shown is a qz::RuntimeError 57.
    MessageAnswer show(const MessageBoxRequest& request) override;
    FormOutcome showModal(const FormDescription& form, FormEvents& events) override;

private:
    // Runs `shown` with the helper of the call in progress (a box that a form's event handler
    // shows), else with a helper of this call's own; `headless` when no display opens for it.
    template <typename OnHelper, typename Headless>
    auto onHelper(OnHelper shown, Headless headless);
    MessageAnswer boxOn(WindowHelper& helper, const MessageBoxRequest& request);
    FormOutcome formOn(WindowHelper& helper, const FormDescription& form, FormEvents& events);

    std::string windowHelper_;
    std::recursive_mutex lock_;
    XClipboard clipboard_;
    HeadlessUserInterface headless_;
    WindowHelper* active_ = nullptr; // the helper of the call in progress
    int windows_ = 0;                // the number of the last window asked for
};

} // namespace qz::host::desktop
