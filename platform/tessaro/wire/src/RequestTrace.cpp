#include "RequestTrace.h"

#include "qzcom/Text.h"

#include <chrono>
#include <ctime>
#include <fstream>

namespace qz::tessaro::wire {

namespace {
std::string utcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(millis));
    return std::string(text, length) + fraction;
}
} // namespace

bool RequestTrace::writeRequest(const Request& request, std::string_view displayAddress,
                                bool sendsAuthorization) const {
    std::string text = "==== " + utcNow() + " request " + request.requestId + "\nPOST " +
                       std::string(displayAddress) + "\nContent-Type: application/xml; charset=utf-8\n";
    if (sendsAuthorization)
        text += "Authorization: ***\n";
    text += encodeRequest(request, EncodeOptions{.maskSecrets = true});
    return append(text);
}

bool RequestTrace::writeOutcome(std::string_view description) const {
    return append("---- " + std::string(description) + "\n");
}

bool RequestTrace::append(const std::string& text) const {
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    out << text;
    out.flush();
    return static_cast<bool>(out);
}

} // namespace qz::tessaro::wire
