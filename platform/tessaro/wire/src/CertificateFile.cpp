/*
 * Decides whether a file can serve as a source of CA certificates by reading it whole and looking
 * for one PEM certificate block that decodes. It is a check of form: of the decoded content only
 * the size and the first byte are looked at.
 */
#include "CertificateFile.h"

#include "WholeFile.h"
#include "tessaro/wire/Base64.h"

#include <string_view>

namespace qz::tessaro::wire {

namespace {
namespace fs = std::filesystem;

constexpr std::size_t MaxFileSize = 64 * 1024 * 1024;

// Whether `text` holds a PEM block of a certificate whose content is base64 of a DER structure.
bool holdsCertificate(std::string_view text) {
    constexpr std::string_view begin = "-----BEGIN ";
    constexpr std::string_view dashes = "-----";
    // Blocks with other labels, such as a private key, are passed over, and so is a certificate
    // block that does not decode; one good block is enough.
    for (std::size_t at = text.find(begin); at != std::string_view::npos; at = text.find(begin, at + 1)) {
        const std::size_t labelStart = at + begin.size();
        const std::size_t labelEnd = text.find(dashes, labelStart);
        // Any later block would need these dashes too, so the search can stop.
        if (labelEnd == std::string_view::npos)
            return false;
        const std::string_view label = text.substr(labelStart, labelEnd - labelStart);
        if (label != "CERTIFICATE" && label != "TRUSTED CERTIFICATE" && label != "X509 CERTIFICATE")
            continue;
        // The closing line must repeat the label of the opening one.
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
    // Reads on from the name of the setting, as in "<caFile> names ca.pem, which holds no PEM
    // certificate".
    const std::string named = "names " + path.string() + ", which ";
    std::string text;
    if (auto problem = readWholeFile(path, MaxFileSize, text))
        return named + problem->what;
    if (!holdsCertificate(text))
        return named + "holds no PEM certificate";
    return std::nullopt;
}

} // namespace qz::tessaro::wire
