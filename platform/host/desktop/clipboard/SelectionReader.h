#pragma once
// Reads the text of the CLIPBOARD selection of an X display, as X programs offer it:
// UTF8_STRING first, then STRING (Latin-1), either at once or in pieces (INCR).

#include <X11/Xlib.h>
#include <string>

namespace qz::host::clipboard {

// The clipboard's text in UTF-8; empty when nobody owns the clipboard, or its owner offers
// no text or does not answer in time.
std::string readClipboard(Display* display);

} // namespace qz::host::clipboard
