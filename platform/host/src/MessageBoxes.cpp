/*
 * Holds the rules of message boxes that need no window: which buttons each set has, which one is
 * the default, and the English names used in reports. The order of the buttons in buttonsOf
 * matters, because defaultAnswer uses the request's default button as an index into it.
 */
#include "qzhost/MessageBoxes.h"

#include <span>

namespace qz::host {

std::span<const MessageAnswer> buttonsOf(MessageButtons buttons) {
    using A = MessageAnswer;
    // Static, because the returned span only points at the array; a local one would be gone when
    // the caller reads it.
    static constexpr A ok[] = {A::Ok};
    static constexpr A okCancel[] = {A::Ok, A::Cancel};
    static constexpr A abortRetryIgnore[] = {A::Abort, A::Retry, A::Ignore};
    static constexpr A yesNoCancel[] = {A::Yes, A::No, A::Cancel};
    static constexpr A yesNo[] = {A::Yes, A::No};
    static constexpr A retryCancel[] = {A::Retry, A::Cancel};
    switch (buttons) {
    case MessageButtons::Ok:
        return ok;
    case MessageButtons::OkCancel:
        return okCancel;
    case MessageButtons::AbortRetryIgnore:
        return abortRetryIgnore;
    case MessageButtons::YesNoCancel:
        return yesNoCancel;
    case MessageButtons::YesNo:
        return yesNo;
    case MessageButtons::RetryCancel:
        return retryCancel;
    }
    // A value outside the enumerators falls back to a lone OK, so the span is never empty and its
    // first element can be read.
    return ok;
}

MessageAnswer defaultAnswer(const MessageBoxRequest& request) {
    const std::span<const MessageAnswer> buttons = buttonsOf(request.buttons);
    // The index counts from 0. With Yes/No/Cancel, 1 gives No; 3 or -1 is outside the set and
    // gives the first button, Yes. The sign is tested before the cast, which would turn a negative
    // number into a huge one.
    const bool inSet =
        request.defaultButton >= 0 && static_cast<std::size_t>(request.defaultButton) < buttons.size();
    return buttons[inSet ? static_cast<std::size_t>(request.defaultButton) : 0];
}

const char* iconName(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        return "no icon";
    case MessageIcon::Critical:
        return "critical";
    case MessageIcon::Question:
        return "question";
    case MessageIcon::Exclamation:
        return "exclamation";
    case MessageIcon::Information:
        return "information";
    }
    // Reached only by a value outside the enumerators, which still gets a printable name.
    return "?";
}

const char* buttonsName(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return "OK";
    case MessageButtons::OkCancel:
        return "OK/Cancel";
    case MessageButtons::AbortRetryIgnore:
        return "Abort/Retry/Ignore";
    case MessageButtons::YesNoCancel:
        return "Yes/No/Cancel";
    case MessageButtons::YesNo:
        return "Yes/No";
    case MessageButtons::RetryCancel:
        return "Retry/Cancel";
    }
    return "?";
}

const char* answerName(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Ok:
        return "OK";
    case MessageAnswer::Cancel:
        return "Cancel";
    case MessageAnswer::Abort:
        return "Abort";
    case MessageAnswer::Retry:
        return "Retry";
    case MessageAnswer::Ignore:
        return "Ignore";
    case MessageAnswer::Yes:
        return "Yes";
    case MessageAnswer::No:
        return "No";
    }
    return "?";
}

} // namespace qz::host
