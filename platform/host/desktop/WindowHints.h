#pragma once
// What the windows of the desktop say of themselves to a window manager: that they are
// dialogs (_NET_WM_WINDOW_TYPE_DIALOG) in the modal state, whose window they belong to
// (WM_TRANSIENT_FOR) where it is known, and, for a box whose close box has no answer, that
// they offer no close function (_MOTIF_WM_HINTS).

class Fl_Window;

namespace qz::host::desktop {

struct DialogHints {
    unsigned long owner = 0; // the X window it belongs to; 0 when none is known
    bool closable = true;
};

// Shows the window with these hints. They are set while the display serves this client
// alone, so that a window manager reads them when it first sees the window.
void showAsDialog(Fl_Window& window, const DialogHints& hints);

} // namespace qz::host::desktop
