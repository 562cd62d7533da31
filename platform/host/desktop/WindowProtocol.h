#pragma once
// What the host and its window helper (qzhost-window) say to each other over their socket.
// A message is a kind and its fields, each a string of bytes; texts travel as UTF-8.
//
// Host to helper: "form" (open a form over the top window), "texts" (the form's control
// texts after an event handler ran), "end" (close that form), "box" (open a message box
// over the top window). Each request names the window it opens or concerns by a number
// that the host chose, and every event of the helper names it back.
// Helper to host: "ready" or "unavailable" (once, at its start: whether the display opened),
// "click", "close" (the user asked to close a form), "gone" (a form's window went away),
// "copy" (Ctrl+C in a text box), "answer" (a box's button), "error" (a request it could not
// carry out, as number, source and description), "lost" (the display went away; its last
// word).

#include "qzhost/Forms.h"
#include "qzhost/MessageBoxes.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::host::desktop {

struct Message {
    std::string kind;
    std::vector<std::string> fields;

    // The field at `index`; a message too short for it is a std::invalid_argument.
    const std::string& field(std::size_t index) const;
    int number(std::size_t index) const;
};

// Each field as its length in decimal, ":" and its bytes; the message ends with a line feed.
std::string encode(const Message& message);
// Takes the first whole message off the front of `buffer`; nothing while it holds only part
// of one. Bytes that are no message are a std::invalid_argument.
std::optional<Message> decode(std::string& buffer);

using ControlTexts = std::map<std::u16string, std::u16string, std::less<>>;

// Field 0 of each request is the window's number.
Message formRequest(int window, const FormDescription& form, const ControlTexts& texts);
FormDescription formOf(const Message& request, ControlTexts& texts);
Message textsRequest(int window, const ControlTexts& texts);
ControlTexts textsOf(const Message& request);
Message boxRequest(int window, const MessageBoxRequest& box);
MessageBoxRequest boxOf(const Message& request);

namespace kinds {
inline constexpr std::string_view form = "form", texts = "texts", end = "end", box = "box";
inline constexpr std::string_view ready = "ready", unavailable = "unavailable", click = "click",
                                  close = "close", gone = "gone", copy = "copy", answer = "answer",
                                  error = "error", lost = "lost";
} // namespace kinds

} // namespace qz::host::desktop
