/*
 * Turns the parsed XML of a value into a Value, checking it strictly on the way. readValue chooses
 * a reader by element name; readArray and readObject come back to it for what they hold, so
 * nesting in the document becomes recursion here. The ReadContext passed along carries the nesting
 * depth and a small cache of type names, both changed through a const reference, so one context
 * must not serve two threads at once. Bad input ends in a RuntimeError that says where it was
 * found; no partial value is returned.
 */
#include "SafeXml.h"
#include "ValueXml.h"
#include "XmlText.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Text.h"
#include "tessaro/wire/Base64.h"
#include "tessaro/wire/ErrorNumbers.h"
#include "tessaro/wire/MessageText.h"
#include "tessaro/wire/TypeNames.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <limits>

namespace qz::tessaro::wire::xml {

namespace {
// The offset counts into the text that pugixml parsed, so context.source must be that same text or
// the line number is wrong. pugixml gives a negative offset when it has none.
std::string where(const ReadContext& context, const pugi::xml_node& at) {
    const std::ptrdiff_t offset = at.offset_debug();
    std::string text =
        offset >= 0 ? "line " + std::to_string(lineOf(context.source, static_cast<std::size_t>(offset)))
                    : std::string("at an unknown place");
    return text + ", <" + at.name() + ">";
}

// Serves only to reserve room; forEachChildElement does the checking of the content.
std::size_t countChildElements(const pugi::xml_node& parent) noexcept {
    std::size_t count = 0;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        count += child.type() == pugi::node_element ? 1 : 0;
    return count;
}

// The view returned may refer to `storage`, so the caller keeps that string alive while it uses
// the view.
std::string_view plainText(const ReadContext& context, const pugi::xml_node& element, std::string& storage) {
    noAttributes(context, element);
    const std::optional<std::string_view> text = textOf(element, storage);
    if (!text)
        malformed(context, element, "holds elements");
    return *text;
}

std::int32_t readLong(const ReadContext& context, const pugi::xml_node& element) {
    std::string storage;
    const std::optional<std::int32_t> number = longOfText(plainText(context, element, storage));
    if (!number)
        malformed(context, element, "holds no 32-bit integer");
    return *number;
}

double readDouble(const ReadContext& context, const pugi::xml_node& element) {
    std::string storage;
    const std::optional<double> number = doubleOfText(plainText(context, element, storage));
    if (!number)
        malformed(context, element, "holds no number");
    return *number;
}

ByteArray readBytes(const ReadContext& context, const pugi::xml_node& element) {
    std::string storage;
    std::optional<ByteArray> bytes = fromBase64(plainText(context, element, storage));
    if (!bytes)
        malformed(context, element, "holds no valid base64");
    return std::move(*bytes);
}

ValueArray readArray(const ReadContext& context, const pugi::xml_node& element) {
    noAttributes(context, element);
    ValueArray elements;
    elements.reserve(countChildElements(element));
    forEachChildElement(context, element,
                        [&](const pugi::xml_node& child) { elements.push_back(readValue(context, child)); });
    return elements;
}

Property readProperty(const ReadContext& context, const pugi::xml_node& element) {
    if (std::strcmp(element.name(), "property") != 0)
        malformed(context, element, "found where a <property> belongs");
    // The order of this list sets the indexes below: 0 is the name, 1 the type.
    const Attributes attributes(context, element, {"name", "type"});
    std::optional<std::u16string> name = attributes.text(0);
    std::optional<std::u16string> type = attributes.typeName(1);
    if (!name || !type)
        malformed(context, element, "needs a name and a type");
    Value value = readValue(context, onlyChildElement(context, element));
    // Checked only once the value is read, as its kind is needed. Where wrappedKind gives Long,
    // for example, a long, empty or null value passes and a double is malformed.
    if (!fitsDeclaredType(*type, value))
        malformed(context, element,
                  std::string("holds ") + kindName(value.kind()) + " where its type " + printableName(*type) +
                      " does not allow it");
    return Property{std::move(*name), std::move(*type), std::move(value)};
}

Object readObject(const ReadContext& context, const pugi::xml_node& element) {
    std::optional<std::u16string> type = Attributes(context, element, {"type"}).typeName(0);
    if (!type)
        malformed(context, element, "needs a type");
    // Comes before the properties are read, so a class that is not admitted stops the reading
    // before its content. Nested objects pass here too, since they are read through readValue.
    if (context.served && !context.served->admits(*type))
        throw RuntimeError(err::UnexpectedType, err::Source,
                           fromUtf8(where(context, element) + ": type " + printableName(*type) +
                                    " is not a class that Tessaro creates"));
    Object object{std::move(*type), {}};
    object.properties.reserve(countChildElements(element));
    forEachChildElement(context, element, [&](const pugi::xml_node& child) {
        object.properties.push_back(readProperty(context, child));
    });
    return object;
}
} // namespace

// The whole text must be the number. from_chars skips no white space and takes no plus sign, so "
// 5", "+5" and "5 " give nothing, and so does 2147483648, one past the largest 32-bit value.
std::optional<std::int32_t> longOfText(std::string_view text) noexcept {
    std::int32_t number = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return number;
}

// Takes the three special spellings that appendDouble writes, in that exact case, and otherwise a
// decimal number filling the whole text.
std::optional<double> doubleOfText(std::string_view text) noexcept {
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "INF")
        return std::numeric_limits<double>::infinity();
    if (text == "-INF")
        return -std::numeric_limits<double>::infinity();
    // from_chars would also take "inf", "nan(...)" and the like: only plain decimal forms pass.
    const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    double number = 0;
    const char* end = text.data() + text.size();
    // Looks at the first character after an optional minus: "-.5" and "1e5" pass, "-inf" stops at
    // its 'i', and "-" alone has nothing at index 1. A number out of range, such as "1e400", fails
    // through result.ec instead.
    const bool plain =
        first < text.size() && (std::isdigit(static_cast<unsigned char>(text[first])) || text[first] == '.');
    const auto result = std::from_chars(text.data(), end, number, std::chars_format::general);
    if (!plain || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return number;
}

// Never returns, which is why callers use their optionals right after the check that calls it.
void malformed(const ReadContext& context, const pugi::xml_node& at, const std::string& what) {
    throw RuntimeError(err::ReplyMalformed, err::Source, fromUtf8(where(context, at) + " " + what));
}

void noAttributes(const ReadContext& context, const pugi::xml_node& element) {
    if (element.first_attribute())
        malformed(context, element, "has an unknown attribute");
}

// `names` may hold at most MaxNames entries, because the position of a name indexes plain_ and
// hex_ directly. Both keep pointers into the document, and element_ is a reference, so an
// Attributes must not outlive either.
Attributes::Attributes(const ReadContext& context, const pugi::xml_node& element,
                       std::initializer_list<std::string_view> names)
    : context_(context)
    , element_(element) {
    constexpr std::string_view hexSuffix = "-utf16";
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const std::string_view name = attribute.name();
        std::size_t index = 0;
        bool known = false;
        for (const std::string_view allowed : names) {
            if (name == allowed) {
                plain_[index] = attribute.value();
                // The sizes must add up exactly: for "type", the name "type-utf16" has 4 + 6 = 10
                // characters and matches, while "type-x-utf16" has 12 and does not.
                known = true;
            } else if (name.size() == allowed.size() + hexSuffix.size() && name.starts_with(allowed) &&
                       name.ends_with(hexSuffix)) {
                hex_[index] = attribute.value();
                known = true;
            }
            if (known)
                break;
            ++index;
        }
        if (!known)
            malformed(context, element, "has an unknown attribute");
        // Two forms could disagree, and text() would quietly prefer the plain one.
        if (plain_[index] != nullptr && hex_[index] != nullptr)
            malformed(context, element, "has the plain and the utf16 form of an attribute");
    }
}

// Nothing means that the attribute is absent; one that is present but has bad hex digits is
// malformed instead.
std::optional<std::u16string> Attributes::text(std::size_t index) const {
    if (plain_[index] != nullptr)
        return fromCheckedUtf8(plain_[index]);
    if (hex_[index] == nullptr)
        return std::nullopt;
    std::optional<std::u16string> text = fromUtf16Hex(hex_[index]);
    if (!text)
        malformed(context_, element_, "has an invalid utf16 attribute");
    return text;
}

// Looks a plain name up among those already converted and returns a copy. The hex form bypasses
// the cache.
std::optional<std::u16string> Attributes::typeName(std::size_t index) const {
    if (plain_[index] == nullptr)
        return text(index);
    const std::string_view plain = plain_[index];
    for (std::size_t i = 0; i < context_.typeNameCount; ++i) {
        if (context_.typeNames[i].first == plain)
            return context_.typeNames[i].second;
    }
    // With all 8 places taken, further names are converted at each use; none is replaced.
    if (context_.typeNameCount == context_.typeNames.size())
        return fromCheckedUtf8(plain);
    auto& [known, name] = context_.typeNames[context_.typeNameCount++];
    // The key is a view into the document, so the context must not be used after the document is
    // gone.
    known = plain;
    name = fromCheckedUtf8(plain);
    return name;
}

bool isBlank(const char* text) noexcept {
    for (; *text != 0; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    }
    return true;
}

// `only` ends as the last child visited, which is the single one once the count is known to be 1;
// none or several are malformed.
pugi::xml_node onlyChildElement(const ReadContext& context, const pugi::xml_node& parent) {
    pugi::xml_node only;
    int count = 0;
    forEachChildElement(context, parent, [&](const pugi::xml_node& child) {
        only = child;
        ++count;
    });
    if (count != 1)
        malformed(context, parent, "must hold exactly one value");
    return only;
}

std::u16string readTextElement(const ReadContext& context, const pugi::xml_node& element) {
    const Attributes attributes(context, element, {"utf16"});
    std::string storage;
    const std::optional<std::string_view> text = textOf(element, storage);
    if (!text)
        malformed(context, element, "holds elements");
    // The hex form is for text that XML cannot carry. appendTextElement then writes an element
    // without content, so text beside the attribute is refused.
    if (const char* hex = attributes.plain(0)) {
        std::optional<std::u16string> units = fromUtf16Hex(hex);
        if (!units || !text->empty())
            malformed(context, element, "has an invalid utf16 form");
        return std::move(*units);
    }
    return fromCheckedUtf8(*text);
}

namespace {
// Holds one level of context.depth while a readValue call runs, which bounds the recursion through
// arrays and objects. With MaxValueDepth at 16, the 17th value inside one another is malformed.
class DepthGuard {
public:
    DepthGuard(const ReadContext& context, const pugi::xml_node& element)
        : context_(context) {
        if (++context_.depth > MaxValueDepth)
            malformed(context, element, "is nested deeper than " + std::to_string(MaxValueDepth) + " values");
    }
    ~DepthGuard() { --context_.depth; }
    // A copy would lower the depth twice for a single raise.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    const ReadContext& context_;
};
} // namespace

Value readValue(const ReadContext& context, const pugi::xml_node& element) {
    const DepthGuard guard(context, element);
    const std::string_view name = element.name();
    if (name == "empty" || name == "null") {
        noAttributes(context, element);
        // Any child node counts here, even a comment, which forEachChildElement would pass over.
        if (element.first_child())
            malformed(context, element, "must be empty");
        return name == "null" ? Value(Null{}) : Value();
    }
    if (name == "string")
        return readTextElement(context, element);
    if (name == "long")
        return readLong(context, element);
    if (name == "double")
        return readDouble(context, element);
    if (name == "bytes")
        return readBytes(context, element);
    if (name == "array")
        return readArray(context, element);
    if (name == "object")
        return readObject(context, element);
    // Element names are matched exactly, so "Long" ends here. As malformed does not return, no
    // value is needed after it.
    malformed(context, element, "is not a value");
}

} // namespace qz::tessaro::wire::xml
