#include "Address.h"

#include <curl/curl.h>
#include <memory>

namespace qz::tessaro::wire {

namespace {
struct UrlDeleter {
    void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

std::string part(CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK || text == nullptr)
        return {};
    std::string value(text);
    curl_free(text);
    return value;
}

UrlHandle parse(std::string_view address) {
    UrlHandle url(curl_url());
    const std::string text(address);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return nullptr;
    return url;
}
} // namespace

std::optional<std::string> addressProblem(std::string_view address) {
    for (char c : address) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return "holds white space or a control character";
    }
    UrlHandle url = parse(address);
    if (!url)
        return "is not a URL";
    const std::string scheme = part(url.get(), CURLUPART_SCHEME);
    if (scheme != "http" && scheme != "https")
        return "is neither http:// nor https://";
    if (part(url.get(), CURLUPART_HOST).empty())
        return "names no host";
    return std::nullopt;
}

bool hasCredentials(std::string_view address) {
    UrlHandle url = parse(address);
    return url && !part(url.get(), CURLUPART_USER).empty();
}

std::string redactedAddress(std::string_view address) {
    UrlHandle url = parse(address);
    if (!url)
        return "(invalid address)";
    if (!part(url.get(), CURLUPART_PASSWORD).empty())
        curl_url_set(url.get(), CURLUPART_PASSWORD, "***", 0);
    return part(url.get(), CURLUPART_URL);
}

} // namespace qz::tessaro::wire
