#pragma once
// Whole files as bytes, for tests that check what was written to disk or set up what is read.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qz::testsupport {

// The file's bytes; empty when it cannot be opened.
inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

} // namespace qz::testsupport
