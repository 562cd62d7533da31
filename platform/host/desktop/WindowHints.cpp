/*
 * Shows a toolkit window and writes its window manager hints as X properties, all under one server
 * grab. withoutClose() is the one step that reads a property first, because it changes only part
 * of what is there.
 */
#include "desktop/WindowHints.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

namespace qz::host::desktop {

namespace {

// _MOTIF_WM_HINTS: five longs, flags first; the functions hint lists the functions offered,
// or with "all" those taken away.
constexpr long motifFunctionsHint = 1;
constexpr long motifAllFunctions = 1;
constexpr long motifCloseFunction = 32;
constexpr int motifHintLongs = 5;

Atom atom(const char* name) {
    return XInternAtom(fl_display, name, False);
}

void setAtom(Window window, const char* property, const char* value) {
    const Atom values[] = {atom(value)};
    XChangeProperty(fl_display, window, atom(property), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), 1);
}

// The toolkit has written the hints of a window of fixed size: they are kept, less the close.
void withoutClose(Window window) {
    const Atom motif = atom("_MOTIF_WM_HINTS");
    // These values stand when the window has no such property yet: all functions, from which the
    // close is taken below.
    long hints[motifHintLongs] = {motifFunctionsHint, motifAllFunctions, 0, 0, 0};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, window, motif, 0, motifHintLongs, False, motif, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        const auto* values = reinterpret_cast<const long*>(data); // format 32 comes as longs
        for (unsigned long i = 0; i < count && i < motifHintLongs; ++i) {
            hints[i] = values[i];
        }
        XFree(data);
    }
    // Without its flag the functions word counts for nothing, so it starts from "all" here.
    if ((hints[0] & motifFunctionsHint) == 0) {
        hints[0] |= motifFunctionsHint;
        hints[1] = motifAllFunctions;
    }
    // With the "all" bit the word lists what is taken away, so the close is added: 1 becomes 33.
    // Without it the word lists what is offered, so the close is dropped: 36 becomes 4.
    hints[1] =
        (hints[1] & motifAllFunctions) != 0 ? hints[1] | motifCloseFunction : hints[1] & ~motifCloseFunction;
    XChangeProperty(fl_display, window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), motifHintLongs);
}

} // namespace

void showAsDialog(Fl_Window& window, const DialogHints& hints) {
    XGrabServer(fl_display);
    window.show();
    // The X window exists only after show(), so the properties cannot be set any earlier.
    const Window xid = fl_xid(&window);
    setAtom(xid, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    setAtom(xid, "_NET_WM_STATE", "_NET_WM_STATE_MODAL");
    if (hints.owner != 0) {
        XSetTransientForHint(fl_display, xid, hints.owner);
    }
    if (!hints.closable) {
        withoutClose(xid);
    }
    XUngrabServer(fl_display);
    // The ungrab is only queued until the flush sends it; other programs would stay locked out
    // meanwhile.
    XFlush(fl_display);
}

} // namespace qz::host::desktop
