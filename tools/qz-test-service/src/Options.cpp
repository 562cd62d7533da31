#include "Options.h"

#include <charconv>

namespace qz::testservice {

const char* const Usage =
    "usage: qz-test-service --port PORT --replies DIR --requests FILE [--write-config FILE]\n"
    "                       [--cert FILE --key FILE]\n";

std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& problem) {
    Options options;
    bool havePort = false;
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& name = arguments[i];
        if (i + 1 >= arguments.size()) {
            problem = name + " needs a value";
            return std::nullopt;
        }
        const std::string& value = arguments[i + 1];
        if (name == "--port") {
            const auto result = std::from_chars(value.data(), value.data() + value.size(), options.port);
            if (result.ec != std::errc() || result.ptr != value.data() + value.size() || options.port < 0 ||
                options.port > 65535) {
                problem = "--port takes a number from 0 to 65535";
                return std::nullopt;
            }
            havePort = true;
        } else if (name == "--replies") {
            options.replies = value;
        } else if (name == "--requests") {
            options.requests = value;
        } else if (name == "--write-config") {
            options.writeConfig = value;
        } else if (name == "--cert") {
            options.cert = value;
        } else if (name == "--key") {
            options.key = value;
        } else {
            problem = "unknown option " + name;
            return std::nullopt;
        }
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
