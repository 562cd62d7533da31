/*
 * Turns the program's arguments into a CommandLine, or throws UsageError at the first thing that
 * does not fit. One index moves forward through them: leading options, then the command word, then
 * what that command takes. Options are recognised only before the command. Whether a member or
 * parameter exists is not checked here, only the form of the words.
 */
#include "CommandLine.h"

#include "qzcom/Text.h"

namespace qzclient {

const char* const usageText =
    "usage: qzclient [--config FILE] [--log-dir DIR] call MEMBER [ARG=VALUE ...] [ARG.PROPERTY=VALUE ...]\n"
    "       qzclient [--config FILE] [--log-dir DIR] code128 TEXT\n"
    "       qzclient list\n"
    "       qzclient --help | --version\n";

namespace {

// Splits at the first '=' and looks for the dot only to the left of it, so A.B=1.5=x gives
// argument A, property B and value 1.5=x.
Assignment parseAssignment(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        throw UsageError("argument '" + text + "' is not ARG=VALUE or ARG.PROPERTY=VALUE");
    const std::string target = text.substr(0, equals);
    const std::size_t dot = target.find('.');
    Assignment a;
    a.text = text;
    a.argument = qz::fromUtf8(target.substr(0, dot));
    if (dot != std::string::npos) {
        a.property = qz::fromUtf8(target.substr(dot + 1));
        if (a.property.empty() || a.property.find(u'.') != std::u16string::npos)
            throw UsageError("argument '" + text + "': give one property, as ARG.PROPERTY=VALUE");
    }
    if (a.argument.empty())
        throw UsageError("argument '" + text + "' names no parameter");
    a.value = qz::fromUtf8(text.substr(equals + 1));
    // Only the exact lower-case word counts as null; A= gives an empty string, which is a value.
    a.null = a.value == u"null";
    return a;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::size_t i = 0;
    // Steps from the option to its value and then past it: with --config at 0 it returns item 1
    // and leaves i at 2, where the loop goes on.
    const auto optionValue = [&](const std::string& option) {
        if (++i >= arguments.size())
            throw UsageError(option + " needs a value");
        return arguments[i++];
    };
    while (i < arguments.size() && arguments[i].starts_with("-")) {
        const std::string& option = arguments[i];
        if (option == "--config")
            line.config = optionValue(option);
        else if (option == "--log-dir")
            line.logDir = optionValue(option);
        else if (option == "--help" || option == "-h")
            return line; // Command::Help
        else if (option == "--version") {
            line.command = Command::Version;
            return line;
        } else
            throw UsageError("unknown option " + option);
    }
    if (i >= arguments.size())
        throw UsageError("no command given");
    const std::string& command = arguments[i++];
    // Counts the words after the command, as i has already moved past it.
    const std::size_t rest = arguments.size() - i;
    if (command == "call") {
        if (rest == 0)
            throw UsageError("call needs a MEMBER");
        line.command = Command::Call;
        line.member = qz::fromUtf8(arguments[i++]);
        for (; i < arguments.size(); ++i)
            line.assignments.push_back(parseAssignment(arguments[i]));
    } else if (command == "code128") {
        if (rest != 1)
            throw UsageError("code128 takes one TEXT");
        line.command = Command::Code128;
        line.text = qz::fromUtf8(arguments[i]);
    } else if (command == "list") {
        // Options stand before the command, so any already read have to be refused here.
        if (rest != 0 || line.config || line.logDir)
            throw UsageError("list takes no option and no argument");
        line.command = Command::List;
    } else {
        throw UsageError("unknown command " + command);
    }
    return line;
}

} // namespace qzclient
