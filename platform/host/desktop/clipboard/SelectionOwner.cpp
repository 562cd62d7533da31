/*
 * Owns the X CLIPBOARD selection for one text and hands it to the programs that ask. The
 * constructor prepares an unmapped window, the atoms and a Latin-1 copy of the text; take() then
 * claims the selection, and serve() answers events until another program claims it. A text that
 * fits one request is written at once by putText(); a larger one is noted in transfers_ and goes
 * out piece by piece in continueTransfer(), driven by the requestor's deletions.
 */
#include "SelectionOwner.h"

#include <X11/Xatom.h>
#include <algorithm>

namespace qz::host::clipboard {

namespace {

// A requestor that has gone away makes the server answer with an error; that is no reason
// to stop serving the others.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

// Each character that Latin-1 lacks becomes one "?", whatever its length in bytes; a stray
// continuation byte counts as a character of its own.
std::string latin1Of(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC0 ? 2
                                                  : 1;
        if (length == 1) {
            out += lead < 0x80 ? static_cast<char>(lead) : '?';
        } else if (length == 2 && i + 1 < utf8.size()) {
            // The bytes C3 A9 give 3 * 64 + 41 = 233, the Latin-1 code of "é". C4 80 gives 256,
            // which is too large and becomes "?".
            const unsigned code = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            out += code <= 0xFF ? static_cast<char>(code) : '?';
        } else {
            out += '?';
        }
        i += length;
    }
    return out;
}

SelectionOwner::SelectionOwner(Display* display, std::string utf8)
    : display_(display)
    , utf8_(std::move(utf8))
    , latin1_(latin1Of(utf8_)) {
    // Xlib's default handler would end the process on such an error. The handler set here holds
    // for the whole process, not just for this display.
    XSetErrorHandler(ignoreErrors);
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    // serverTime() waits for a property event of this window and would wait forever without this.
    XSelectInput(display_, window_, PropertyChangeMask);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    targets_ = XInternAtom(display_, "TARGETS", False);
    timestamp_ = XInternAtom(display_, "TIMESTAMP", False);
    utf8String_ = XInternAtom(display_, "UTF8_STRING", False);
    text_ = XInternAtom(display_, "TEXT", False);
    textPlainUtf8_ = XInternAtom(display_, "text/plain;charset=utf-8", False);
    incremental_ = XInternAtom(display_, "INCR", False);
    atomType_ = XA_ATOM;
    // A request carries at most this much; larger texts go in pieces.
    const long longest = std::max(XExtendedMaxRequestSize(display_), XMaxRequestSize(display_)) * 4 - 256;
    pieceSize_ = static_cast<std::size_t>(std::clamp(longest, 4096L, 256L * 1024));
}

// The server's time, from the event that a change of our own property brings: the owner
// must name the time it took the selection.
Time SelectionOwner::serverTime() {
    const Atom stamp = XInternAtom(display_, "QZHOST_STAMP", False);
    // Appending nothing leaves the property's value alone but still brings a PropertyNotify event
    // with the time.
    XChangeProperty(display_, window_, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    do {
        XWindowEvent(display_, window_, PropertyChangeMask, &event);
    } while (event.xproperty.atom != stamp);
    return event.xproperty.time;
}

bool SelectionOwner::take(std::string& why) {
    owned_ = serverTime();
    XSetSelectionOwner(display_, clipboard_, window_, owned_);
    // The server does not report a claim that it ignored, so it is asked who the owner is now.
    if (XGetSelectionOwner(display_, clipboard_) != window_) {
        why = "the display did not give the clipboard";
        return false;
    }
    return true;
}

bool SelectionOwner::putText(Window requestor, Atom property, Atom type, const std::string& bytes) {
    if (bytes.size() <= pieceSize_) {
        XChangeProperty(display_, requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        return true;
    }
    // In pieces: announce the size; each time the requestor deletes the property, the next
    // piece follows, and an empty one ends it.
    XSelectInput(display_, requestor, PropertyChangeMask);
    const long size = static_cast<long>(bytes.size());
    // The deletions are selected before this write; the other way round, a quick requestor could
    // delete the property unnoticed and the transfer would never begin.
    XChangeProperty(display_, requestor, property, incremental_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    transfers_.push_back({requestor, property, type, bytes, 0});
    return true;
}

void SelectionOwner::answer(const XSelectionRequestEvent& request) {
    // Old requestors name no property: the target is the property then.
    const Atom property = request.property != None ? request.property : request.target;
    bool answered = true;
    // A request dated before the text was taken does not concern this owner. CurrentTime names no
    // moment and is accepted.
    if (request.selection != clipboard_ || (request.time != CurrentTime && request.time < owned_)) {
        answered = false;
    } else if (request.target == targets_) {
        // Each target offered here has its branch in this chain; the two have to stay in step.
        const Atom offered[] = {targets_, timestamp_, utf8String_, textPlainUtf8_, text_, XA_STRING};
        XChangeProperty(display_, request.requestor, property, atomType_, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), sizeof offered / sizeof offered[0]);
    } else if (request.target == timestamp_) {
        const long time = static_cast<long>(owned_);
        XChangeProperty(display_, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
    } else if (request.target == utf8String_ || request.target == text_) {
        // TEXT leaves the encoding to the owner, so the property's type tells the requestor that
        // it got UTF8_STRING.
        answered = putText(request.requestor, property, utf8String_, utf8_);
    } else if (request.target == textPlainUtf8_) {
        answered = putText(request.requestor, property, textPlainUtf8_, utf8_);
    } else if (request.target == XA_STRING) {
        answered = putText(request.requestor, property, XA_STRING, latin1_);
    } else {
        answered = false;
    }
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display_;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    // The notice goes out after the property is written, because the requestor reads it when the
    // notice arrives. None tells it that the request was refused.
    reply.xselection.property = answered ? property : None;
    reply.xselection.time = request.time;
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
    XFlush(display_);
}

void SelectionOwner::continueTransfer(const XPropertyEvent& event) {
    // Our own writes to the property bring events too; reacting to those would replace a piece
    // before it was read.
    if (event.state != PropertyDelete) {
        return;
    }
    for (auto t = transfers_.begin(); t != transfers_.end(); ++t) {
        if (t->requestor != event.window || t->property != event.atom) {
            continue;
        }
        // 600000 bytes in pieces of 262144 go out as 262144, 262144, 75712 and 0. The first
        // deletion is that of the announcement, and the fourth brings the empty piece.
        const std::size_t n = std::min(pieceSize_, t->bytes.size() - t->sent);
        XChangeProperty(display_, t->requestor, t->property, t->type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(t->bytes.data() + t->sent),
                        static_cast<int>(n));
        XFlush(display_);
        t->sent += n;
        if (n == 0) {
            // The erased iterator is not used again, as the method returns right after this.
            transfers_.erase(t); // the empty piece has gone out
        }
        return;
    }
}

void SelectionOwner::serve() {
    while (true) {
        XEvent event;
        // Sends what is still queued and then blocks, so the loop rests while nobody asks.
        XNextEvent(display_, &event);
        switch (event.type) {
        case SelectionRequest:
            answer(event.xselectionrequest);
            break;
        case PropertyNotify:
            continueTransfer(event.xproperty);
            break;
        case SelectionClear:
            if (event.xselectionclear.selection == clipboard_) {
                return; // another program holds the clipboard now
            }
            break;
        default:
            break;
        }
    }
}

} // namespace qz::host::clipboard
