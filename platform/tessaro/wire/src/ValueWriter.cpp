/*
 * Writes a Value as the XML that ValueReader.cpp reads, appending to a string the caller owns.
 * appendValue visits the stored alternative with a ValueWriter; arrays recurse through appendValue
 * and object properties through appendNamedValue. maskSecrets is handed down at each step, so it
 * reaches names at any depth.
 */
#include "ValueXml.h"
#include "XmlText.h"
#include "qzcom/SecretNames.h"
#include "tessaro/wire/Base64.h"
#include "tessaro/wire/TypeNames.h"

#include <charconv>
#include <cmath>

namespace qz::tessaro::wire::xml {

namespace {
template <typename Number>
void appendNumber(std::string& out, Number number) {
    // 32 characters are enough for the numbers written here: a 32-bit integer takes at most 11 and
    // a double in shortest form at most 24, as in -2.2250738585072014e-308. So result.ec needs no
    // check.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

// to_chars would spell these "nan" and "inf", which doubleOfText refuses; the spellings here are
// the ones it takes.
void appendDouble(std::string& out, double number) {
    if (std::isnan(number))
        out += "NaN";
    else if (std::isinf(number))
        out += number > 0 ? "INF" : "-INF";
    else
        appendNumber(out, number); // shortest form that reads back to the same double
}

struct ValueWriter {
    std::string& out;
    bool maskSecrets;

    void operator()(const Empty&) const { out += "<empty/>"; }
    void operator()(const Null&) const { out += "<null/>"; }
    void operator()(const std::u16string& text) const { appendTextElement(out, "string", text); }
    void operator()(std::int32_t number) const {
        out += "<long>";
        appendNumber(out, number);
        out += "</long>";
    }
    void operator()(double number) const {
        out += "<double>";
        appendDouble(out, number);
        out += "</double>";
    }
    void operator()(const ByteArray& bytes) const {
        out += "<bytes>";
        appendBase64(out, bytes);
        out += "</bytes>";
    }
    void operator()(const ValueArray& elements) const {
        out += "<array>";
        for (const Value& element : elements)
            appendValue(out, element, maskSecrets);
        out += "</array>";
    }
    void operator()(const Object& object) const {
        out += "<object";
        appendTextAttribute(out, "type", object.typeName);
        out += '>';
        // Slot 0 leaves out the slot attribute, which readProperty would reject as unknown.
        for (const Property& property : object.properties)
            appendNamedValue(out, "property", 0, property.name, property.typeName, property.value,
                             maskSecrets);
        out += "</object>";
    }
};
} // namespace

void appendValue(std::string& out, const Value& value, bool maskSecrets) {
    std::visit(ValueWriter{out, maskSecrets}, value.storage());
}

void appendNamedValue(std::string& out, std::string_view tag, int slot, std::u16string_view name,
                      std::u16string_view typeName, const Value& value, bool maskSecrets) {
    out += '<';
    out += tag;
    if (slot > 0) {
        out += " slot=\"";
        appendNumber(out, slot);
        out += '"';
    }
    appendTextAttribute(out, "name", name);
    appendTextAttribute(out, "type", typeName);
    out += '>';
    // Masking goes by name and replaces the whole value, nested content included; name and type
    // stay visible. Under a type that takes only a long, the masked string would fail
    // fitsDeclaredType, so masked output is not fit for reading back.
    if (maskSecrets && qz::isSecretName(name))
        out += "<string>***</string>";
    else
        appendValue(out, value, maskSecrets);
    out += "</";
    out += tag;
    out += '>';
}

} // namespace qz::tessaro::wire::xml
