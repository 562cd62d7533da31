#pragma once
// The command line of qzclient:
//   qzclient [--config FILE] [--log-dir DIR] call MEMBER [ARG=VALUE ...] [ARG.PROPERTY=VALUE ...]
//   qzclient [--config FILE] [--log-dir DIR] code128 TEXT
//   qzclient list
//   qzclient --help | --version

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qzclient {

// A command line that does not fit the grammar; qzclient exits with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ARG=VALUE (property empty) or ARG.PROPERTY=VALUE; the value "null" sets nothing.
struct Assignment {
    std::u16string argument;
    std::u16string property;
    std::u16string value;
    bool null = false;
    std::string text; // as written, for messages
};

enum class Command { Call, Code128, List, Help, Version };

struct CommandLine {
    Command command = Command::Help;
    std::optional<std::string> config; // --config FILE
    std::optional<std::string> logDir; // --log-dir DIR
    std::u16string member;             // call
    std::vector<Assignment> assignments;
    std::u16string text; // code128
};

CommandLine parseCommandLine(const std::vector<std::string>& arguments);

extern const char* const usageText;

} // namespace qzclient
