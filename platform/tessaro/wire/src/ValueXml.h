#pragma once
// The XML form of a value, shared by both envelopes:
//   <empty/> <null/> <string>text</string> <long>-12</long> <double>0.5</double> <bytes>base64</bytes>
//   <array>value...</array>
//   <object type="ProgID"><property name="..." type="declared type">value</property>...</object>

#include "tessaro/wire/TypeNames.h"
#include "tessaro/wire/Value.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz::tessaro::wire::xml {

void appendValue(std::string& out, const Value& value, bool maskSecrets);

// `<tag name="..." type="...">value</tag>`, with ` slot="n"` first when slot > 0.
void appendNamedValue(std::string& out, std::string_view tag, int slot, std::u16string_view name,
                      std::u16string_view typeName, const Value& value, bool maskSecrets);

// Reading raises qz::RuntimeError (err::ReplyMalformed, or err::UnexpectedType for an object whose class
// `served` does not admit, when given). `source` is the whole document, for line numbers.
struct ReadContext {
    std::string_view source;
    const ServedTypes* served = nullptr; // null: any class
    mutable int depth = 0;               // values being read, one inside the other
    // The first few type names of a document, each converted once (a document has few).
    mutable std::array<std::pair<std::string_view, std::u16string>, 8> typeNames{};
    mutable std::size_t typeNameCount = 0;
};

// Values nest at most this deep (a reply's envelope, its result array, a record and a wrapper's value: 4).
inline constexpr int MaxValueDepth = 16;

[[noreturn]] void malformed(const ReadContext& context, const pugi::xml_node& at, const std::string& what);

// The number a <long> or a <double> holds, from its whole text; nothing when it holds none.
std::optional<std::int32_t> longOfText(std::string_view text) noexcept;
std::optional<double> doubleOfText(std::string_view text) noexcept;

Value readValue(const ReadContext& context, const pugi::xml_node& element);

// The single element child of `parent` (white space, comments and processing instructions aside).
pugi::xml_node onlyChildElement(const ReadContext& context, const pugi::xml_node& parent);

bool isBlank(const char* text) noexcept;

// Calls `visit` with each element child of `parent`; any other non-blank content is malformed.
template <typename Visit>
void forEachChildElement(const ReadContext& context, const pugi::xml_node& parent, Visit&& visit) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        switch (child.type()) {
        case pugi::node_element:
            visit(child);
            break;
        case pugi::node_pcdata:
            if (!isBlank(child.value()))
                malformed(context, parent, "holds text");
            break;
        case pugi::node_comment:
        case pugi::node_pi:
            break;
        default:
            malformed(context, parent, "holds unexpected content");
        }
    }
}

// Malformed when `element` has any attribute.
void noAttributes(const ReadContext& context, const pugi::xml_node& element);

// The attributes of an element, read in one pass. Each allowed name may also come in its "-utf16"
// form (see XmlText.h); any other attribute is malformed.
class Attributes {
public:
    static constexpr std::size_t MaxNames = 4;

    Attributes(const ReadContext& context, const pugi::xml_node& element,
               std::initializer_list<std::string_view> names);

    // The value of the plain form of names[index], or nullptr.
    const char* plain(std::size_t index) const noexcept { return plain_[index]; }
    // The text of names[index] in either form; nothing when absent.
    std::optional<std::u16string> text(std::size_t index) const;
    // The same for a type name, which the document repeats.
    std::optional<std::u16string> typeName(std::size_t index) const;

private:
    const ReadContext& context_;
    const pugi::xml_node& element_;
    std::array<const char*, MaxNames> plain_{};
    std::array<const char*, MaxNames> hex_{};
};

// A text written by appendTextElement.
std::u16string readTextElement(const ReadContext& context, const pugi::xml_node& element);

} // namespace qz::tessaro::wire::xml
