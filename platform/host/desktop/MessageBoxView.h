#pragma once
// A message box as a real window: the title, the icon, the text of several lines and the
// buttons of its set, shown modal on the calling thread.

#include "qzhost/MessageBoxes.h"

namespace qz::host::desktop {

// Return presses the focused button, which is the default one when the box appears. The
// close box and Escape answer Cancel where the set has one and OK where OK is the only
// button; a box of other buttons waits for one of them, as on the platform.
MessageAnswer runMessageBox(const MessageBoxRequest& request);

} // namespace qz::host::desktop
