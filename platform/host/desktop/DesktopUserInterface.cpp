#include "desktop/DesktopUserInterface.h"

#include "desktop/FormView.h"
#include "desktop/MessageBoxView.h"
#include "desktop/UiFont.h"
#include "qzcom/Text.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <cstdlib>
#include <type_traits>

namespace qz::host::desktop {

DesktopUserInterface::DesktopUserInterface(std::string displayName, std::string clipboardHelper)
    : clipboard_(std::move(displayName), std::move(clipboardHelper), lock_) {}

MessageAnswer DesktopUserInterface::show(const MessageBoxRequest& request) {
    std::lock_guard guard(lock_);
    return runMessageBox(request);
}

FormOutcome DesktopUserInterface::showModal(const FormDescription& form, FormEvents& events) {
    std::lock_guard guard(lock_);
    FormSession session(form, events);
    session.load();
    if (session.isOpen()) {
        FormView view(form, session,
                      [this](const std::string& text) { clipboard_.setText(qz::fromUtf8(text)); });
        view.runModal();
        // A window that went away without the session's knowing (its X window destroyed
        // from outside) counts as closed by the user.
        session.forceClose();
    }
    return *session.outcome();
}

} // namespace qz::host::desktop

// Opens the display and makes the backend; null, with the reason, when no display opens
// (libqzhost has made sure that one does, but it may have gone since).
extern "C" __attribute__((visibility("default"))) qz::host::UserInterface*
qzhostOpenDesktop(const std::string* folder, std::string* why) {
    using namespace qz::host::desktop;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        *why = std::string("cannot open the X display ") + XDisplayName(nullptr);
        return nullptr;
    }
    fl_open_display(display);
    registerUiFont();
    // The helper is installed beside this library.
    return new DesktopUserInterface(DisplayString(display), *folder + "/qzhost-clipboard");
}

static_assert(std::is_same_v<decltype(&qzhostOpenDesktop), qz::host::OpenDesktopFunction>);
