#pragma once
// The gateway's configuration file (format in platform/tessaro/README.md).

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace qz::tessaro::wire {

struct Configuration {
    std::string address; // http:// or https:// URL of the service
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{60'000};
    bool verifyTls = true;
    std::string caFile; // CA certificates (PEM) to trust in place of the system's; empty: the system's
    std::string proxy;  // empty: no proxy, whatever the environment says
    std::size_t replyLimit = 16 * 1024 * 1024; // bytes
    std::string traceFile;                     // empty: no request trace

    bool operator==(const Configuration&) const = default;
};

// Reads a configuration file. Raises qz::RuntimeError: err::ConfigMissing when there is no file at
// `path`, err::ConfigInvalid when it cannot be read or is not a valid configuration (the message
// names the file, the line and the element). Relative file names in it are taken from the file's folder.
Configuration readConfigFile(const std::filesystem::path& path);

// Parses configuration text; `origin` names it in messages and gives the folder for relative names.
Configuration parseConfiguration(std::string_view text, const std::filesystem::path& origin);

std::string configurationXml(const Configuration& configuration);

// A path as the system writes it ("\" between names) in the form the file system takes.
std::filesystem::path pathFromSystem(std::u16string_view systemPath);

} // namespace qz::tessaro::wire
