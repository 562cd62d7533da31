#pragma once
// Parsing XML that comes from outside (replies, requests, configuration files).
//
// Before pugixml sees a document, the raw bytes are checked for what it would let through: invalid
// UTF-8, characters XML 1.0 does not allow, any document type declaration (so no entity can be
// declared), and references other than the five predefined entities and numeric references to
// allowed characters. pugixml parses without recursion; the readers that walk the tree limit depth.

#include <cstddef>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace qz::tessaro::wire::xml {

struct XmlProblem {
    std::string message; // says what is wrong and where ("line 3: ..."), never a text of the document
};

// What becomes of the references (`&amp;`, `&#13;`, ...) in texts: decoded by pugixml, or kept as
// they stand, for a reader that tells a written character from a reference to it.
enum class References { Decode, Keep };

// The checks of the raw bytes alone (characters, markup declarations, references), as parseSafely
// makes them before it parses.
std::optional<XmlProblem> checkDocument(std::string_view text);

// Fills `doc` from `text`: pugixml copies it, into `room` when given (its capacity is kept, so that
// a caller parsing one document after another allocates no new copy each time; `doc` refers to it).
std::optional<XmlProblem> parseSafely(std::string_view text, pugi::xml_document& doc,
                                      std::string* room = nullptr,
                                      References references = References::Decode);

// The character that a reference checked by parseSafely stands for; `reference` runs from '&' to ';'.
char32_t referencedCharacter(std::string_view reference) noexcept;
// The same character, appended as UTF-8.
void appendReferenced(std::string& out, std::string_view reference);

// Whether a declared encoding names UTF-8 ("UTF-8" or "UTF8", case ignored).
bool isUtf8Name(std::string_view encoding) noexcept;

// 1-based line of a byte offset, for messages.
std::size_t lineOf(std::string_view text, std::size_t offset) noexcept;

// The whole text content of an element (text and CDATA children), and whether it has only that.
bool collectText(const pugi::xml_node& element, std::string& out);

// The same without a copy where it can: a view of the element's only text child (the usual case),
// else of the texts joined in `storage`. Nothing when the element holds anything but text.
std::optional<std::string_view> textOf(const pugi::xml_node& element, std::string& storage);

} // namespace qz::tessaro::wire::xml
