/*
 * Plays the user's part for boxes, forms, the clipboard and the event log from queues and values
 * the test sets. Each call first raises `failure` if one is set, before recording anything, so
 * failed calls leave no trace in the lists. Forms run through a FormSession, which the scripted
 * actions drive one by one.
 */
#include "../src/FormSession.h"
#include "qzhost/ScriptedServices.h"

namespace qz::host {

MessageAnswer ScriptedMessageBoxes::show(const MessageBoxRequest& request) {
    if (failure) {
        throw *failure;
    }
    shown.push_back(request);
    if (answers.empty()) {
        // An exhausted queue is no error: the box answers with its default button.
        return defaultAnswer(request);
    }
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

FormOutcome ScriptedWindowHost::showModal(const FormDescription& form, FormEvents& events) {
    if (failure) {
        throw *failure;
    }
    std::vector<FormAction> script;
    if (!scripts.empty()) {
        // Taken off the queue before any event runs, so a form shown from within a handler gets
        // the next list.
        script = std::move(scripts.front());
        scripts.pop_front();
    }
    // Recorded before any event runs, so that a test sees the showing even when a handler raises.
    shown.push_back({form, {}, {}, {}});
    // An index, not a reference: a handler that shows another form grows `shown`, which may move
    // its elements.
    const std::size_t index = shown.size() - 1;
    FormSession session(form, events);
    session.load();
    shown[index].textsAfterLoad.insert(session.texts().begin(), session.texts().end());
    for (const FormAction& action : script) {
        // An action can close the form; those left after it are neither run nor recorded in
        // actionsTaken.
        if (!session.isOpen()) {
            break;
        }
        shown[index].actionsTaken.push_back(action);
        switch (action.kind) {
        case FormAction::Kind::Click:
            session.click(action.control);
            break;
        case FormAction::Kind::Close:
            session.close();
            break;
        case FormAction::Kind::Type:
            session.type(action.control, action.text);
            break;
        }
    }
    // Covers a script that ended with the form still open; the outcome is read only after this.
    session.forceClose();
    shown[index].outcome = session.outcome();
    return *session.outcome();
}

void ScriptedClipboard::clear() {
    if (failure) {
        throw *failure;
    }
    ++clears;
    contents.clear();
}

void ScriptedClipboard::setText(std::u16string_view text) {
    if (failure) {
        throw *failure;
    }
    texts.emplace_back(text);
    contents = text;
}

std::u16string ScriptedClipboard::text() {
    if (failure) {
        throw *failure;
    }
    return contents;
}

void ScriptedEventLog::start(std::u16string_view target) {
    if (failure) {
        throw *failure;
    }
    records.push_back({Record::Kind::Start, std::u16string(target)});
}

void ScriptedEventLog::entry(std::u16string_view text, EventType type) {
    if (failure) {
        throw *failure;
    }
    records.push_back({Record::Kind::Entry, std::u16string(text), type});
}

void ScriptedEventLog::stop(std::u16string_view target) {
    if (failure) {
        throw *failure;
    }
    records.push_back({Record::Kind::Stop, std::u16string(target)});
}

} // namespace qz::host
