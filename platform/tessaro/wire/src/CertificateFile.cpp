#include "CertificateFile.h"

#include "tessaro/wire/Base64.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

namespace qz::tessaro::wire {

namespace {
namespace fs = std::filesystem;

constexpr std::size_t MaxFileSize = 64 * 1024 * 1024;

// Whether `text` holds a PEM block of a certificate whose content is base64 of a DER structure.
bool holdsCertificate(std::string_view text) {
    constexpr std::string_view begin = "-----BEGIN ";
    constexpr std::string_view dashes = "-----";
    for (std::size_t at = text.find(begin); at != std::string_view::npos; at = text.find(begin, at + 1)) {
        const std::size_t labelStart = at + begin.size();
        const std::size_t labelEnd = text.find(dashes, labelStart);
        if (labelEnd == std::string_view::npos)
            return false;
        const std::string_view label = text.substr(labelStart, labelEnd - labelStart);
        if (label != "CERTIFICATE" && label != "TRUSTED CERTIFICATE" && label != "X509 CERTIFICATE")
            continue;
        const std::string end = "-----END " + std::string(label) + "-----";
        const std::size_t contentStart = labelEnd + dashes.size();
        const std::size_t contentEnd = text.find(end, contentStart);
        if (contentEnd == std::string_view::npos)
            return false;
        const std::optional<ByteArray> der = fromBase64(text.substr(contentStart, contentEnd - contentStart));
        if (der && der->size() > 2 && (*der)[0] == 0x30) // an ASN.1 SEQUENCE, as every certificate is
            return true;
    }
    return false;
}
} // namespace

std::optional<std::string> certificateFileProblem(const fs::path& path) {
    const std::string named = "names " + path.string() + ", which ";
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        return named + "does not exist";
    if (error)
        return named + "cannot be read (" + error.message() + ")";
    if (status.type() != fs::file_type::regular)
        return named + "is not a regular file";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return named + "cannot be read (" + std::strerror(errno) + ")";
    std::string text(MaxFileSize + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad())
        return named + "cannot be read";
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > MaxFileSize)
        return named + "is larger than " + std::to_string(MaxFileSize) + " bytes";
    if (!holdsCertificate(text))
        return named + "holds no PEM certificate";
    return std::nullopt;
}

} // namespace qz::tessaro::wire
