#pragma once
// The ANSI code page of the system: Windows-1252.

#include <optional>
#include <string>
#include <string_view>

namespace qz::host {

// What a character outside the code page becomes.
inline constexpr char ansiReplacement = '?';

// The code of a UTF-16 unit in the code page; nullopt outside it (surrogates included).
std::optional<unsigned char> ansiCode(char16_t c);
// One byte per character; a character outside the code page (a surrogate pair is one
// character) becomes ansiReplacement.
std::string toAnsi(std::u16string_view text);
std::u16string fromAnsi(std::string_view bytes);

} // namespace qz::host
