/*
 * Checks service and proxy addresses and renders them without their passwords, with libcurl's URL
 * parser doing the splitting. An address passes through a parse into an owning handle, and its
 * parts are then read from that handle one by one. The checks return the end of a sentence, such
 * as "names no host", for the caller to put after the name of the setting. Nothing is kept between
 * calls.
 */
#include "Address.h"

#include <curl/curl.h>
#include <memory>

namespace qz::tessaro::wire {

namespace {
struct UrlDeleter {
    void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// An absent part and an empty one both come back as an empty string, so callers need only test
// empty().
std::string part(CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK || text == nullptr)
        return {};
    std::string value(text);
    // libcurl allocates the text for the caller, so it is copied first and then released with
    // curl_free.
    curl_free(text);
    return value;
}

// A null handle stands for both a failed allocation and an address libcurl refuses. The copy is
// needed because a string_view need not end in the zero that curl_url_set expects.
UrlHandle parse(std::string_view address, unsigned flags = 0) {
    UrlHandle url(curl_url());
    const std::string text(address);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), flags) != CURLUE_OK)
        return nullptr;
    return url;
}

std::optional<std::string> controlProblem(std::string_view text) {
    for (char c : text) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // be refused as control characters.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return "holds white space or a control character";
    }
    return std::nullopt;
}

// A proxy is parsed as libcurl takes it: without a scheme it is an http proxy.
UrlHandle parseProxy(std::string_view proxy) {
    const bool hasScheme = proxy.find("://") != std::string_view::npos;
    // The flag lets schemes through that libcurl does not know as URL schemes, so that
    // proxyProblem can name the scheme in its message.
    return parse(hasScheme ? std::string(proxy) : "http://" + std::string(proxy), CURLU_NON_SUPPORT_SCHEME);
}

// Changes the handle itself: after this call it holds "***" in place of the password.
std::string redacted(CURLU* url) {
    if (!part(url, CURLUPART_PASSWORD).empty())
        curl_url_set(url, CURLUPART_PASSWORD, "***", 0);
    return part(url, CURLUPART_URL);
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

// Asks the libcurl that is loaded at run time, since HTTPS proxy support depends on how that
// library was built.
bool supportsHttpsProxy() {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info != nullptr && (info->features & CURL_VERSION_HTTPS_PROXY) != 0;
}
} // namespace

std::optional<std::string> addressProblem(std::string_view address) {
    if (auto problem = controlProblem(address))
        return problem;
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
    return url ? redacted(url.get()) : "(invalid address)";
}

std::optional<std::string> proxyProblem(std::string_view proxy) {
    if (auto problem = controlProblem(proxy))
        return problem;
    UrlHandle url = parseProxy(proxy);
    if (!url)
        return "is not a proxy address";
    const std::string scheme = lowerCase(part(url.get(), CURLUPART_SCHEME));
    std::string usable;
    bool known = false;
    // The list of usable schemes grows in the same pass that looks for a match, so the message
    // offers https only where it would be accepted.
    for (std::string_view candidate : ProxySchemes) {
        if (candidate == "https" && !supportsHttpsProxy())
            continue;
        known = known || candidate == scheme;
        usable += (usable.empty() ? "" : ", ") + std::string(candidate);
    }
    if (!known)
        return "has a scheme the transport cannot use (" + scheme + "://; it takes " + usable + ")";
    if (part(url.get(), CURLUPART_HOST).empty())
        return "names no host";
    return std::nullopt;
}

bool proxyHasCredentials(std::string_view proxy) {
    if (proxy.empty())
        return false;
    UrlHandle url = parseProxy(proxy);
    return url && !part(url.get(), CURLUPART_USER).empty();
}

std::string redactedProxy(std::string_view proxy) {
    UrlHandle url = parseProxy(proxy);
    if (!url)
        return "(invalid proxy)";
    // Scheme, user information, host and port: libcurl takes nothing else of a proxy.
    std::string text = lowerCase(part(url.get(), CURLUPART_SCHEME)) + "://";
    if (const std::string user = part(url.get(), CURLUPART_USER); !user.empty())
        text += user + (part(url.get(), CURLUPART_PASSWORD).empty() ? "@" : ":***@");
    text += part(url.get(), CURLUPART_HOST);
    if (const std::string port = part(url.get(), CURLUPART_PORT); !port.empty())
        text += ":" + port;
    return text;
}

} // namespace qz::tessaro::wire
