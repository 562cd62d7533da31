#include "WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace qz::tessaro::wire {

namespace fs = std::filesystem;

std::optional<FileProblem> readWholeFile(const fs::path& path, std::size_t maxSize, std::string& text) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        return FileProblem{true, "does not exist"};
    if (error)
        return FileProblem{false, "cannot be read (" + error.message() + ")"};
    if (status.type() != fs::file_type::regular)
        return FileProblem{false, "is not a regular file"};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileProblem{false, std::string("cannot be read (") + std::strerror(errno) + ")"};
    // A piece at a time, to one byte past the limit: no room is taken for a limit the file is far below.
    text.clear();
    char piece[16 * 1024];
    while (text.size() <= maxSize && in) {
        in.read(piece, sizeof piece);
        text.append(piece, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad())
        return FileProblem{false, "cannot be read"};
    if (text.size() > maxSize)
        return FileProblem{false, "is larger than " + std::to_string(maxSize) + " bytes"};
    return std::nullopt;
}

} // namespace qz::tessaro::wire
