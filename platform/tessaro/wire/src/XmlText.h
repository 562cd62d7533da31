#pragma once
// Writing texts into XML so that any UTF-16 string arrives unchanged.
//
// A text is written as escaped UTF-8. A text holding a character that XML 1.0 cannot carry at all (a
// control character other than tab, line feed and carriage return, U+FFFE, U+FFFF or an unpaired
// surrogate) is written instead as its UTF-16 code units, four hex digits each: in the attribute
// "<name>-utf16" in place of the attribute "<name>", or in the attribute "utf16" of an empty element.

#include <optional>
#include <string>
#include <string_view>

namespace qz::tessaro::wire::xml {

// ` name="text"` or ` name-utf16="hex"`.
void appendTextAttribute(std::string& out, std::string_view name, std::u16string_view text);

// `<tag>text</tag>` or `<tag utf16="hex"/>`.
void appendTextElement(std::string& out, std::string_view tag, std::u16string_view text);

// Escaped UTF-8 for element content or an attribute value; false, with `out` unchanged, when the
// text holds a character XML cannot carry.
bool appendEscaped(std::string& out, std::u16string_view text, bool forAttribute);

std::optional<std::u16string> fromUtf16Hex(std::string_view hex);

// UTF-16 of UTF-8 that was already checked to be valid (as parseSafely does).
std::u16string fromCheckedUtf8(std::string_view text);

} // namespace qz::tessaro::wire::xml
