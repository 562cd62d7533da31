#pragma once
// Conversions between the UTF-16 text of the component runtime and UTF-8 at the edges.

#include <string>
#include <string_view>

namespace qz {

// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view text);
// Appends one code point (at most U+10FFFF) as UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);
// Invalid sequences become U+FFFD.
std::u16string fromUtf8(std::string_view text);

// Decimal text of a number, as the platform formats integers.
std::u16string decimalText(long long value);

} // namespace qz
