#pragma once
// Reading a small file whole, as the configuration reader and the check of a CA file do.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace qz::tessaro::wire {

struct FileProblem {
    bool missing = false; // there is nothing at the path
    std::string what;     // "does not exist", "is not a regular file", "cannot be read (...)", ...
};

// Reads the regular file at `path`, of at most `maxSize` bytes, into `text`; why it could not,
// when it could not.
std::optional<FileProblem> readWholeFile(const std::filesystem::path& path, std::size_t maxSize,
                                         std::string& text);

} // namespace qz::tessaro::wire
