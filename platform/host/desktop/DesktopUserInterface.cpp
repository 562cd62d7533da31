#include "desktop/DesktopUserInterface.h"

#include "../src/FormSession.h"
#include "desktop/WindowHelper.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace qz::host::desktop {

namespace {

// The call in progress: the helper that shows its windows, for the calls its event handlers make.
class ActiveHelper {
public:
    ActiveHelper(WindowHelper*& active, WindowHelper& helper)
        : active_(active) {
        active_ = &helper;
    }
    ~ActiveHelper() { active_ = nullptr; }
    ActiveHelper(const ActiveHelper&) = delete;
    ActiveHelper& operator=(const ActiveHelper&) = delete;

private:
    WindowHelper*& active_;
};

void sayHeadless(const std::string& why) {
    std::fprintf(stderr, "qzhost: %s: headless\n", why.c_str());
    std::fflush(stderr);
}

} // namespace

DesktopUserInterface::DesktopUserInterface(const std::string& folder, std::string displayName)
    : windowHelper_(folder + "/qzhost-window")
    , clipboard_(std::move(displayName), folder + "/qzhost-clipboard", lock_) {}

DesktopUserInterface::~DesktopUserInterface() = default;

template <typename OnHelper, typename Headless>
auto DesktopUserInterface::onHelper(OnHelper shown, Headless headless) {
    std::lock_guard guard(lock_);
    if (active_ != nullptr) {
        return shown(*active_); // over the form whose event handler asks
    }
    std::string why;
    const std::unique_ptr<WindowHelper> helper = WindowHelper::start(windowHelper_, why);
    if (!helper) {
        sayHeadless(why);
        return headless();
    }
    const ActiveHelper active(active_, *helper);
    return shown(*helper);
}

MessageAnswer DesktopUserInterface::show(const MessageBoxRequest& request) {
    return onHelper([&](WindowHelper& helper) { return boxOn(helper, request); },
                    [&] { return headless_.show(request); });
}

FormOutcome DesktopUserInterface::showModal(const FormDescription& form, FormEvents& events) {
    return onHelper([&](WindowHelper& helper) { return formOn(helper, form, events); },
                    [&] { return headless_.showModal(form, events); });
}

MessageAnswer DesktopUserInterface::boxOn(WindowHelper& helper, const MessageBoxRequest& request) {
    const int window = ++windows_;
    helper.send(boxRequest(window, request));
    while (true) {
        const Message event = helper.next();
        if (event.kind == kinds::copy) {
            clipboard_.setText(qz::fromUtf8(event.field(1)));
        } else if (event.kind == kinds::answer && event.number(0) == window) {
            return static_cast<MessageAnswer>(event.number(1));
        }
        // Anything else was meant for a window under the box, which the box holds back.
    }
}

FormOutcome DesktopUserInterface::formOn(WindowHelper& helper, const FormDescription& form,
                                         FormEvents& events) {
    FormSession session(form, events);
    session.load();
    if (!session.isOpen()) {
        return *session.outcome();
    }
    const int window = ++windows_;
    helper.send(formRequest(window, form, session.texts()));
    const Message end{std::string(kinds::end), {std::to_string(window)}};
    try {
        while (session.isOpen()) {
            const Message event = helper.next();
            if (event.kind == kinds::copy) {
                clipboard_.setText(qz::fromUtf8(event.field(1)));
                continue;
            }
            if (event.number(0) != window) {
                continue; // for a window that is no longer shown
            }
            if (event.kind == kinds::click) {
                session.click(qz::fromUtf8(event.field(1)));
            } else if (event.kind == kinds::close) {
                session.close();
            } else if (event.kind == kinds::gone) {
                session.forceClose(); // its window went away without the session's knowing
            }
            if (session.isOpen()) {
                helper.send(textsRequest(window, session.texts()));
            }
        }
    } catch (...) {
        // The window goes with the display; a helper that has gone has nothing to close.
        helper.offer(end);
        throw;
    }
    helper.send(end);
    return *session.outcome();
}

} // namespace qz::host::desktop

// Makes the backend once a window helper has opened the display (the probe that decides
// between desktop and headless); null, with the reason, when none opens.
extern "C" __attribute__((visibility("default"))) qz::host::UserInterface*
qzhostOpenDesktop(const std::string* folder, std::string* why) {
    using namespace qz::host::desktop;
    try {
        if (!WindowHelper::start(*folder + "/qzhost-window", *why)) {
            return nullptr;
        }
    } catch (const qz::RuntimeError& e) {
        *why = qz::toUtf8(e.description());
        return nullptr;
    }
    const char* display = std::getenv("DISPLAY");
    return new DesktopUserInterface(*folder, display != nullptr ? display : "");
}

static_assert(std::is_same_v<decltype(&qzhostOpenDesktop), qz::host::OpenDesktopFunction>);
