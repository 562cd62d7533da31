#include "SelectionReader.h"

#include <X11/Xatom.h>
#include <chrono>
#include <climits>
#include <poll.h>

namespace qz::host::clipboard {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto ownerPatience = std::chrono::seconds(3);

// Waits for an event that `matches`, other events are dropped. False once the deadline passes.
template <typename Match>
bool waitFor(Display* display, XEvent& event, Clock::time_point deadline, Match matches) {
    while (true) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (matches(event)) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        ::poll(&wait, 1, static_cast<int>(left.count()));
    }
}

// Reads and deletes a property of `window`; `type` receives its type.
std::string takeProperty(Display* display, Window window, Atom property, Atom& type) {
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    type = None;
    if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success) {
        return {};
    }
    std::string bytes;
    if (data != nullptr) {
        const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        bytes.assign(reinterpret_cast<const char*>(data), count * unit);
        XFree(data);
    }
    return bytes;
}

std::string latin1ToUtf8(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

} // namespace

std::string readClipboard(Display* display) {
    auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    const Atom clipboard = atom("CLIPBOARD"), property = atom("QZHOST_PASTE"), incremental = atom("INCR");
    if (XGetSelectionOwner(display, clipboard) == None) {
        return {};
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    for (const Atom target : {atom("UTF8_STRING"), XA_STRING}) {
        XConvertSelection(display, clipboard, target, property, window, CurrentTime);
        XFlush(display);
        XEvent event;
        if (!waitFor(display, event, Clock::now() + ownerPatience, [&](const XEvent& e) {
                return e.type == SelectionNotify && e.xselection.requestor == window;
            })) {
            return {};
        }
        if (event.xselection.property == None) {
            continue; // the owner has no text of this kind
        }
        Atom type = None;
        std::string bytes = takeProperty(display, window, property, type);
        if (type == incremental) {
            bytes.clear();
            while (true) {
                const bool more = waitFor(display, event, Clock::now() + ownerPatience, [&](const XEvent& e) {
                    return e.type == PropertyNotify && e.xproperty.window == window &&
                           e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
                });
                if (!more) {
                    return {};
                }
                const std::string chunk = takeProperty(display, window, property, type);
                if (chunk.empty()) {
                    break;
                }
                bytes += chunk;
            }
        }
        return target == XA_STRING ? latin1ToUtf8(bytes) : bytes;
    }
    return {};
}

} // namespace qz::host::clipboard
