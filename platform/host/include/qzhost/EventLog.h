#pragma once
// The application event log: here the system log.

#include <string>
#include <string_view>

namespace qz::host {

enum class EventType { Error, Information };

class EventLog {
public:
    virtual ~EventLog() = default;
    // Whether the system has an event log at all; where it has none the caller falls back to a file.
    virtual bool available() = 0;
    // Starts the logging under the target's file name (the text after its last "\" or "/").
    virtual void start(std::u16string_view target) = 0;
    // One entry, the text unchanged (line breaks included). A log that refuses it is a
    // qz::RuntimeError (57).
    virtual void entry(std::u16string_view text, EventType type) = 0;
    // Stops the logging; a later entry goes out under the program's name.
    virtual void stop(std::u16string_view target) = 0;
};

} // namespace qz::host
