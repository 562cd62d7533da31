#pragma once
// Command line of qz-test-service.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qz::testservice {

struct Options {
    int port = 0; // 0: any free port
    std::filesystem::path replies;
    std::filesystem::path requests;
    std::filesystem::path writeConfig; // empty: none
    std::filesystem::path cert;        // with key: serve HTTPS
    std::filesystem::path key;
    bool help = false;    // --help: print the usage and stop
    bool version = false; // --version: print the version and stop
};

// Nothing, with the reason in `problem`, when the arguments are not valid. Only their form is
// checked here; whether the files and the port can be used is found out when the service starts.
std::optional<Options> parseOptions(const std::vector<std::string>& arguments, std::string& problem);

extern const char* const Usage;

} // namespace qz::testservice
