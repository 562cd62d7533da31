/*
 * Decodes the XML of a request or a reply through a pugixml tree into a Request or a Reply. Both
 * decoders first go through parseEnvelope, which parses the text and checks the root's name and
 * version; they then read the root's attributes and walk its children in document order. The
 * ReadContext made at the start goes to each helper and carries the served types for a reply, but
 * none for a request. The statements after a call of xml::malformed rely on it not returning: they
 * dereference optionals and pointers it has just refused.
 */
#include "SafeXml.h"
#include "ValueXml.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"
#include "tessaro/wire/Envelope.h"
#include "tessaro/wire/ErrorNumbers.h"

#include <charconv>
#include <cstring>

namespace qz::tessaro::wire {

namespace {
// The node returned is only a handle into `doc`, so the caller owns the document and must keep it
// alive while it reads from the node.
pugi::xml_node parseEnvelope(std::string_view xmlText, pugi::xml_document& doc,
                             const xml::ReadContext& context, const char* rootName,
                             std::string* room = nullptr) {
    // There is no node to report against yet, so a parse failure is thrown here instead of going
    // through xml::malformed.
    if (auto problem = xml::parseSafely(xmlText, doc, room))
        throw RuntimeError(err::ReplyMalformed, err::Source, fromUtf8(problem->message));
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), rootName) != 0)
        xml::malformed(context, root, std::string("found where <") + rootName + "> belongs");
    // pugixml gives an empty string for a missing attribute, so a root without a version is
    // refused here too.
    if (std::strcmp(root.attribute("version").value(), "1") != 0)
        xml::malformed(context, root, "has no version 1");
    return root;
}

// A null `id` means the attribute is absent, which gives an empty string when it isn't required.
// One that is present but empty is refused either way, as isValidRequestId takes no empty text.
std::string readRequestId(const xml::ReadContext& context, const pugi::xml_node& root, const char* id,
                          bool required) {
    if (id == nullptr && !required)
        return {};
    if (id == nullptr || !isValidRequestId(id))
        xml::malformed(context, root, "has no valid requestId");
    return id;
}

int readSlot(const xml::ReadContext& context, const pugi::xml_node& element, const char* value) {
    const std::string_view text = value != nullptr ? value : "";
    int slot = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), slot);
    // from_chars stops at the first character it can't use, so the end pointer must be checked as
    // well: "3x" parses as 3 but stops before the 'x' and is refused. "0" and "-2" parse and fail
    // the lower bound; a number too large for int fails through `ec`.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || slot < 1)
        xml::malformed(context, element, "has no valid slot");
    return slot;
}
} // namespace

Request decodeRequest(std::string_view xmlText) {
    const xml::ReadContext context{xmlText, nullptr};
    pugi::xml_document doc;
    const pugi::xml_node root = parseEnvelope(xmlText, doc, context, "request");
    // The attributes are read back by their place in this list: 1 is the operation, 2 the
    // requestId. A change of order here must be made in those calls too.
    const xml::Attributes attributes(context, root, {"version", "operation", "requestId"});

    Request request;
    std::optional<std::u16string> operation = attributes.text(1);
    if (!operation || operation->empty())
        xml::malformed(context, root, "names no operation");
    request.operation = std::move(*operation);
    request.requestId = readRequestId(context, root, attributes.plain(2), true);

    xml::forEachChildElement(context, root, [&](const pugi::xml_node& element) {
        if (std::strcmp(element.name(), "param") != 0)
            xml::malformed(context, element, "found where a <param> belongs");
        const xml::Attributes parameterAttributes(context, element, {"slot", "name", "type"});
        Parameter parameter;
        parameter.slot = readSlot(context, element, parameterAttributes.plain(0));
        // Slots must rise strictly but may leave gaps: 1, 4, 9 is taken, while 1, 3, 3 fails at
        // the second 3.
        if (!request.parameters.empty() && parameter.slot <= request.parameters.back().slot)
            xml::malformed(context, element, "is out of slot order");
        std::optional<std::u16string> name = parameterAttributes.text(1);
        std::optional<std::u16string> type = parameterAttributes.text(2);
        if (!name || !type)
            xml::malformed(context, element, "needs a name and a type");
        parameter.name = std::move(*name);
        parameter.typeName = std::move(*type);
        parameter.value = xml::readValue(context, xml::onlyChildElement(context, element));
        request.parameters.push_back(std::move(parameter));
    });
    return request;
}

Reply decodeReply(std::string_view xmlText, const ServedTypes& served, std::string_view expectedRequestId) {
    std::string room;
    return decodeReply(xmlText, served, expectedRequestId, room);
}

Reply decodeReply(std::string_view xmlText, const ServedTypes& served, std::string_view expectedRequestId,
                  std::string& room) {
    const xml::ReadContext context{xmlText, &served};
    pugi::xml_document doc;
    const pugi::xml_node root = parseEnvelope(xmlText, doc, context, "reply", &room);
    const xml::Attributes attributes(context, root, {"version", "requestId"});

    Reply reply;
    reply.requestId = readRequestId(context, root, attributes.plain(1), false);
    // The identifiers are compared only when both are there; a reply without one is accepted
    // whatever was expected.
    if (!reply.requestId.empty() && !expectedRequestId.empty() && reply.requestId != expectedRequestId)
        xml::malformed(context, root, "answers another request");

    // A <fault>, a <result>, or both in that order: a fault may come with the service's response.
    bool hasResult = false;
    xml::forEachChildElement(context, root, [&](const pugi::xml_node& element) {
        if (std::strcmp(element.name(), "fault") == 0 && !reply.fault && !hasResult) {
            reply.fault = xml::readTextElement(context, element);
        } else if (std::strcmp(element.name(), "result") == 0 && !hasResult) {
            xml::noAttributes(context, element);
            reply.result = xml::readValue(context, xml::onlyChildElement(context, element));
            // Kept apart from the value, since a result may itself be Empty and must still count
            // as one.
            hasResult = true;
        } else {
            xml::malformed(context, element, "found where only a <fault> and then a <result> belong");
        }
    });
    if (!reply.fault && !hasResult)
        xml::malformed(context, root, "holds neither a <result> nor a <fault>");
    return reply;
}

} // namespace qz::tessaro::wire
