/*
 * Turns the argument list into an Options value in one pass over name and value pairs, then checks
 * what the options need of each other. The first fault ends the parse with its reason in the
 * caller's string, and a request for help or the version ends it early with success.
 */
#include "Options.h"

#include <charconv>

namespace qz::testservice {

const char* const Usage =
    "usage: qz-test-service --port PORT --replies DIR --requests FILE [--write-config FILE]\n"
    "                       [--cert FILE --key FILE]\n"
    "       qz-test-service --help | --version\n";

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& problem) {
    Options options;
    // Kept apart from the port's value, since 0 is both the default and a valid choice.
    bool havePort = false;
    const auto pathOption = [&options](const std::string& name) -> std::filesystem::path* {
        if (name == "--replies")
            return &options.replies;
        if (name == "--requests")
            return &options.requests;
        if (name == "--write-config")
            return &options.writeConfig;
        if (name == "--cert")
            return &options.cert;
        if (name == "--key")
            return &options.key;
        return nullptr;
    };
    // Names sit at even positions, so a value is never taken for a name: in "--replies --help" the
    // second word is the folder.
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "--version") {
            (name == "--help" ? options.help : options.version) = true;
            // Returned before the required options are checked, so the other fields may still be
            // empty here.
            return options;
        }
        std::filesystem::path* path = pathOption(name);
        if (path == nullptr && name != "--port") {
            problem = "unknown option " + name;
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            problem = name + " needs a value";
            return std::nullopt;
        }
        const std::string& value = arguments[i + 1];
        if (path != nullptr) {
            *path = value;
            continue;
        }
        const auto result = std::from_chars(value.data(), value.data() + value.size(), options.port);
        // Parsing stops at the first character that is no digit, so "80x" yields 80 with the end
        // not reached and is refused; an empty or overflowing value sets ec.
        if (result.ec != std::errc() || result.ptr != value.data() + value.size() || options.port < 0 ||
            options.port > 65535) {
            problem = "--port takes a number from 0 to 65535";
            return std::nullopt;
        }
        havePort = true;
    }
    if (!havePort || options.replies.empty() || options.requests.empty()) {
        problem = "--port, --replies and --requests are required";
        return std::nullopt;
    }
    if (options.cert.empty() != options.key.empty()) {
        problem = "--cert and --key go together";
        return std::nullopt;
    }
    return options;
}

} // namespace qz::testservice
