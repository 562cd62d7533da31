#pragma once
// Where a log handler's texts go: one sink per log type (the log file, the application event
// log, the error form, nowhere), chosen when the handler reads its log type. A sink holds nothing:
// the handler hands it the log path and file name it holds at each call, and a sink that has no
// use for a call does nothing. Failures pass on to the caller.

#include "lumvek/LogEnvironment.h"

#include <functional>
#include <string>
#include <string_view>

namespace lumvek {

// The log path and file name a handler holds.
struct LogTarget {
    std::u16string_view path;
    std::u16string_view fileName;

    // The path, a backslash and the file name, joined as they are.
    std::u16string filePath() const;
};

// Writes one header line.
using LineWriter = std::function<void(std::u16string_view line)>;
// Produces the header lines through the writer it is given; it raises its own failures. A sink
// calls it only where it writes headers.
using HeaderLines = std::function<void(const LineWriter& write)>;

class LogSink {
public:
    virtual ~LogSink() = default;

    // LogInitialize: prepares the destination, reading from env what it needs.
    virtual void start(const LogTarget& target, _LogEnvironment& env) const = 0;
    // A text that is not empty (an event block, the end-of-session lines), and whether the caller
    // asks to see it in the error form as well.
    virtual void write(const LogTarget& target, const std::u16string& text, bool show) const = 0;
    virtual void header(const LogTarget& target, const HeaderLines& lines) const = 0;
    virtual void close(const LogTarget& target) const = 0;   // CloseLogFile
    virtual void dispose(const LogTarget& target) const = 0; // LogDispose
};

// The sink of a log type (any number: those without a destination get the one that writes nothing).
const LogSink& sinkFor(SHORT logType);

// The current local date and time in the general date format, as the handler's lines show it.
std::u16string logTime();

} // namespace lumvek
