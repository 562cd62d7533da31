#pragma once
// Owns the CLIPBOARD selection of an X display and hands its text to every program that
// asks, in the ways X programs ask for text: UTF8_STRING (also as TEXT and
// text/plain;charset=utf-8), STRING (Latin-1), and in pieces (INCR) when it is large.

#include <X11/Xlib.h>
#include <string>
#include <vector>

namespace qz::host::clipboard {

class SelectionOwner {
public:
    SelectionOwner(Display* display, std::string utf8);

    // Takes the clipboard. False, with the reason, if the display would not give it.
    bool take(std::string& why);
    // Answers requests until another program takes the clipboard.
    void serve();

private:
    struct Transfer {
        Window requestor;
        Atom property;
        Atom type;
        std::string bytes;
        std::size_t sent = 0;
    };

    Time serverTime();
    void answer(const XSelectionRequestEvent& request);
    bool putText(Window requestor, Atom property, Atom type, const std::string& bytes);
    void continueTransfer(const XPropertyEvent& event);

    Display* display_;
    std::string utf8_;
    std::string latin1_;
    Window window_;
    Time owned_ = CurrentTime;
    Atom clipboard_, targets_, timestamp_, utf8String_, text_, textPlainUtf8_, incremental_, atomType_;
    std::size_t pieceSize_;
    std::vector<Transfer> transfers_;
};

// UTF-8 to Latin-1; characters outside it become "?".
std::string latin1Of(const std::string& utf8);

} // namespace qz::host::clipboard
