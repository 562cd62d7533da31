/*
 * Runs one display of a form from load to its outcome, passing each user action to the form's
 * event handler. An unload asked for by code is only noted, and is carried out once the load or
 * click handler has returned. Each way out goes through queryUnload, which may refuse; only
 * forceClose goes on regardless. The session stays open until outcome_ is set.
 */
#include "FormSession.h"

#include "qzcom/RuntimeError.h"

namespace qz::host {

// Both arguments are kept by reference, so they must outlive the session. Every control gets an
// entry in texts_, starting with its caption.
FormSession::FormSession(const FormDescription& form, FormEvents& events)
    : form_(form)
    , events_(events) {
    for (const ControlDescription& c : form.controls) {
        texts_[c.name] = c.caption;
    }
}

const ControlDescription& FormSession::control(std::u16string_view name) const {
    for (const ControlDescription& c : form_.controls) {
        if (c.name == name) {
            return c;
        }
    }
    throw qz::RuntimeError(qz::err::ObjectDoesntSupport, form_.name,
                           u"The form has no control named " + std::u16string(name));
}

void FormSession::load() {
    loaded_ = true;
    events_.load(*this);
    finishPendingUnload();
}

void FormSession::click(std::u16string_view name) {
    if (!isOpen()) {
        return;
    }
    // Called for its check alone: an unknown name throws before the handler sees the click.
    control(name);
    events_.click(*this, name);
    finishPendingUnload();
}

void FormSession::close() {
    if (isOpen()) {
        tryUnload(UnloadReason::UserClose);
    }
}

void FormSession::forceClose() {
    close();
    if (isOpen()) {
        events_.unload(*this);
        outcome_ = FormOutcome::Closed;
    }
}

void FormSession::setText(std::u16string_view name, std::u16string_view text) {
    control(name);
    // The find cannot miss: control() has thrown for any name without an entry.
    texts_.find(name)->second = std::u16string(text);
}

std::u16string FormSession::text(std::u16string_view name) const {
    control(name);
    return texts_.find(name)->second;
}

void FormSession::tryUnload(UnloadReason reason) {
    if (!events_.queryUnload(*this, reason)) {
        return;
    }
    // outcome_ is set after the handler, so isOpen() still holds while unload runs.
    events_.unload(*this);
    outcome_ = reason == UnloadReason::Code ? FormOutcome::Unloaded : FormOutcome::Closed;
}

void FormSession::finishPendingUnload() {
    if (unloadRequested_ && isOpen()) {
        unloadRequested_ = false;
        tryUnload(UnloadReason::Code);
    }
    // Drops a request made during the unload events themselves, so a refused unload does not come
    // back at the next click.
    unloadRequested_ = false;
}

const char* controlKindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Label:
        return "label";
    case ControlKind::TextBox:
        return "text box";
    case ControlKind::CommandButton:
        return "command button";
    case ControlKind::Frame:
        return "frame";
    }
    return "control";
}

} // namespace qz::host
