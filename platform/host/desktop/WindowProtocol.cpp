/*
 * Translates forms, control texts and message boxes to and from messages, and messages to and from
 * bytes. Each request builder has a reader that takes the fields in the same order, so the two
 * have to change together: formRequest() with formOf(), textsRequest() with textsOf(),
 * boxRequest() with boxOf(). encode() and decode() know nothing of these layouts and only frame
 * the fields. Broken framing, a missing field and a malformed number are each a
 * std::invalid_argument.
 */
#include "desktop/WindowProtocol.h"

#include "qzcom/Text.h"

#include <charconv>
#include <stdexcept>

namespace qz::host::desktop {

namespace {

// As many fields as formRequest() inserts for a control and formOf() reads; a new field changes
// all three places.
constexpr std::size_t fieldsOfControl = 9;

std::string numberText(long long value) {
    return std::to_string(value);
}

int numberOf(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "12x", an empty text and a value beyond int are
    // refused, while "-5" is accepted.
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("not a number: " + text);
    }
    return value;
}

void appendTexts(Message& message, const ControlTexts& texts) {
    for (const auto& [name, text] : texts) {
        message.fields.push_back(qz::toUtf8(name));
        message.fields.push_back(qz::toUtf8(text));
    }
}

ControlTexts textsFrom(const Message& message, std::size_t first) {
    // From `first` on, names and texts alternate, so an odd rest means that half of a pair is
    // missing.
    if ((message.fields.size() - first) % 2 != 0) {
        throw std::invalid_argument("a control text without its control");
    }
    ControlTexts texts;
    for (std::size_t i = first; i < message.fields.size(); i += 2) {
        // A name that comes twice keeps its last text.
        texts[qz::fromUtf8(message.fields[i])] = qz::fromUtf8(message.fields[i + 1]);
    }
    return texts;
}

} // namespace

const std::string& Message::field(std::size_t index) const {
    if (index >= fields.size()) {
        throw std::invalid_argument("the message \"" + kind + "\" is too short");
    }
    return fields[index];
}

int Message::number(std::size_t index) const {
    return numberOf(field(index));
}

// The length counts bytes and comes first, so a field may itself hold ":" or a line feed. The kind
// "end" with the field "3" becomes "3:end1:3" and a line feed.
std::string encode(const Message& message) {
    std::string out;
    auto add = [&out](const std::string& field) {
        out += numberText(static_cast<long long>(field.size()));
        out += ':';
        out += field;
    };
    add(message.kind);
    for (const std::string& field : message.fields) {
        add(field);
    }
    out += '\n';
    return out;
}

// Parses from the front at each call and erases only when the closing line feed has been found, so
// a partial message or an exception leaves the buffer as it was. For "3:end1:3" and a line feed,
// `at` goes from 0 to 5 to 8, and 9 bytes are erased.
std::optional<Message> decode(std::string& buffer) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (true) {
        if (at == buffer.size()) {
            return std::nullopt;
        }
        if (buffer[at] == '\n') {
            break;
        }
        const std::size_t colon = buffer.find(':', at);
        if (colon == std::string::npos) {
            // Without a colon the rest can only be the beginning of a length. Anything but digits,
            // or more than 12 of them, is refused at once, since further bytes could not mend it.
            if (buffer.find_first_not_of("0123456789", at) != std::string::npos || buffer.size() - at > 12) {
                throw std::invalid_argument("not a message");
            }
            return std::nullopt;
        }
        const std::string digits = buffer.substr(at, colon - at);
        if (digits.empty() || digits.size() > 12 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            throw std::invalid_argument("not a message");
        }
        // With 1 to 12 digits, stoull() can neither fail nor overflow.
        const std::size_t length = std::stoull(digits);
        // "3:en" holds 2 of its 3 bytes, so the caller has to receive more.
        if (buffer.size() - colon - 1 < length) {
            return std::nullopt;
        }
        fields.push_back(buffer.substr(colon + 1, length));
        at = colon + 1 + length;
    }
    if (fields.empty()) {
        throw std::invalid_argument("a message without its kind");
    }
    buffer.erase(0, at + 1);
    Message message{std::move(fields.front()), {}};
    message.fields.assign(std::make_move_iterator(fields.begin() + 1), std::make_move_iterator(fields.end()));
    return message;
}

// Seven fields describe the form, nine each control, and the rest are pairs of name and text: with
// two controls the pairs begin at field 25.
Message formRequest(int window, const FormDescription& form, const ControlTexts& texts) {
    Message m{std::string(kinds::form),
              {numberText(window), qz::toUtf8(form.name), qz::toUtf8(form.caption), numberText(form.width),
               numberText(form.height), numberText(static_cast<int>(form.icon)),
               numberText(static_cast<long long>(form.controls.size()))}};
    for (const ControlDescription& c : form.controls) {
        m.fields.insert(m.fields.end(),
                        {numberText(static_cast<int>(c.kind)), qz::toUtf8(c.name), qz::toUtf8(c.caption),
                         numberText(c.left), numberText(c.top), numberText(c.width), numberText(c.height),
                         qz::toUtf8(c.container), numberText(c.multiLine ? 1 : 0)});
    }
    appendTexts(m, texts);
    return m;
}

FormDescription formOf(const Message& request, ControlTexts& texts) {
    FormDescription form;
    form.name = qz::fromUtf8(request.field(1));
    form.caption = qz::fromUtf8(request.field(2));
    form.width = request.number(3);
    form.height = request.number(4);
    form.icon = static_cast<FormIcon>(request.number(5));
    // A count larger than the fields bear out makes field() throw in the loop, so `at` lies within
    // the message when textsFrom() gets it.
    const auto count = static_cast<std::size_t>(request.number(6));
    std::size_t at = 7;
    for (std::size_t i = 0; i < count; ++i, at += fieldsOfControl) {
        ControlDescription c;
        c.kind = static_cast<ControlKind>(request.number(at));
        c.name = qz::fromUtf8(request.field(at + 1));
        c.caption = qz::fromUtf8(request.field(at + 2));
        c.left = request.number(at + 3);
        c.top = request.number(at + 4);
        c.width = request.number(at + 5);
        c.height = request.number(at + 6);
        c.container = qz::fromUtf8(request.field(at + 7));
        c.multiLine = request.number(at + 8) != 0;
        form.controls.push_back(std::move(c));
    }
    texts = textsFrom(request, at);
    return form;
}

Message textsRequest(int window, const ControlTexts& texts) {
    Message m{std::string(kinds::texts), {numberText(window)}};
    appendTexts(m, texts);
    return m;
}

ControlTexts textsOf(const Message& request) {
    return textsFrom(request, 1);
}

Message boxRequest(int window, const MessageBoxRequest& box) {
    return {std::string(kinds::box),
            {numberText(window), qz::toUtf8(box.text), qz::toUtf8(box.title),
             numberText(static_cast<int>(box.icon)), numberText(static_cast<int>(box.buttons)),
             numberText(box.defaultButton)}};
}

MessageBoxRequest boxOf(const Message& request) {
    // Field 0, the window's number, is not part of the result; a caller that needs it reads it
    // from the request.
    return {qz::fromUtf8(request.field(1)), qz::fromUtf8(request.field(2)),
            static_cast<MessageIcon>(request.number(3)), static_cast<MessageButtons>(request.number(4)),
            request.number(5)};
}

} // namespace qz::host::desktop
