#pragma once
// Modal message boxes.

#include <span>
#include <string>

namespace qz::host {

enum class MessageIcon { None, Critical, Question, Exclamation, Information };

// The button sets, in the platform's order; the buttons of each stand in the order shown.
enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

// The button pressed, with the platform's numbers.
enum class MessageAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageBoxRequest {
    std::u16string text;  // lines separated by CR LF
    std::u16string title; // shown as given; a caller without a title of its own passes its library's name
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    int defaultButton = 0; // index into the set's buttons; one outside the set means the first
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box modal and returns the button pressed.
    virtual MessageAnswer show(const MessageBoxRequest& request) = 0;
};

// The buttons of a set, in the order shown.
std::span<const MessageAnswer> buttonsOf(MessageButtons buttons);

// The answer that a box gives when nobody chooses: its default button.
MessageAnswer defaultAnswer(const MessageBoxRequest& request);

const char* iconName(MessageIcon icon);    // "critical", ...
const char* buttonsName(MessageButtons b); // "Yes/No", ...
const char* answerName(MessageAnswer a);   // "Yes", ...

} // namespace qz::host
