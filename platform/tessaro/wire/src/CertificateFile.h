#pragma once
// Checking a file of CA certificates before the transport is given it.

#include <filesystem>
#include <optional>
#include <string>

namespace qz::tessaro::wire {

// Why `path` is no file of PEM certificates (it does not exist, cannot be read, or holds no
// certificate); nothing when it is one.
std::optional<std::string> certificateFileProblem(const std::filesystem::path& path);

} // namespace qz::tessaro::wire
