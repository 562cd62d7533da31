/*
 * Writes requests and replies as XML by appending to one string: the declaration, a root of
 * version 1, then the parameters, or the fault and the result. Both encoders check the request
 * identifier before they write anything, and throw std::invalid_argument if it is bad.
 */
#include "ValueXml.h"
#include "XmlText.h"
#include "tessaro/wire/Envelope.h"

#include <stdexcept>

namespace qz::tessaro::wire {

namespace {
constexpr std::string_view Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

// The characters allowed need no escaping in an attribute, which is why the encoders append an
// identifier as it stands.
bool isValidRequestId(std::string_view id) noexcept {
    if (id.empty() || id.size() > 64)
        return false;
    for (char c : id) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '.' || c == '_' || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

std::string encodeRequest(const Request& request, const EncodeOptions& options) {
    std::string out;
    encodeRequest(request, out, options);
    return out;
}

void encodeRequest(const Request& request, std::string& out, const EncodeOptions& options) {
    // Checked before `out` is cleared, so a refused request leaves the caller's string as it was.
    if (!isValidRequestId(request.requestId))
        throw std::invalid_argument("request identifier must be 1 to 64 characters of [A-Za-z0-9._-]");
    out.clear();
    out.reserve(256 + request.parameters.size() * 256);
    out += Declaration;
    out += "<request version=\"1\"";
    xml::appendTextAttribute(out, "operation", request.operation);
    out += " requestId=\"";
    out += request.requestId;
    out += "\">\n";
    // Parameters go out in the order given, without sorting; decodeRequest refuses slots that
    // don't rise, so the caller must supply them in that order.
    for (const Parameter& parameter : request.parameters) {
        xml::appendNamedValue(out, "param", parameter.slot, parameter.name, parameter.typeName,
                              parameter.value, options.maskSecrets);
        out += '\n';
    }
    out += "</request>\n";
}

std::string encodeReply(const Reply& reply) {
    if (!reply.requestId.empty() && !isValidRequestId(reply.requestId))
        throw std::invalid_argument("request identifier must be 1 to 64 characters of [A-Za-z0-9._-]");
    std::string out;
    out += Declaration;
    out += "<reply version=\"1\"";
    if (!reply.requestId.empty()) {
        out += " requestId=\"";
        out += reply.requestId;
        out += '"';
    }
    out += ">\n";
    if (reply.fault)
        xml::appendTextElement(out, "fault", *reply.fault);
    // A fault alone stands for a fault with an Empty result.
    if (!reply.fault || !reply.result.isEmpty()) {
        // Without a fault, even an Empty result is written, because decodeReply refuses a reply
        // that has neither element.
        out += "<result>";
        xml::appendValue(out, reply.result, false);
        out += "</result>";
    }
    out += "\n</reply>\n";
    return out;
}

} // namespace qz::tessaro::wire
