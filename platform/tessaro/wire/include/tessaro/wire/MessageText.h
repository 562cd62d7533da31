#pragma once
// Names and texts from callers, replies and files, made fit for Tessaro's messages and log
// events, by one rule: each control character (U+0000 to U+001F, U+007F to U+009F), line or
// paragraph separator (U+2028, U+2029) and unpaired surrogate becomes "?", so that the text stays
// one printable line; a text longer than its limit (in UTF-16 code units) is cut there, never
// inside a surrogate pair, and "..." follows. Every other character stays as it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace qz::tessaro::wire {

// A name inside a message: an operation, a type, a property.
inline constexpr std::size_t NameLimit = 64;
// A whole event text, as the gate reports it to its logger.
inline constexpr std::size_t EventLimit = 2000;

std::u16string printableText(std::u16string_view text, std::size_t limit);

// A name for a message, in UTF-8, cut at NameLimit.
std::string printableName(std::u16string_view name);

// "operation <name>: ", which begins every message about a call.
std::string operationLabel(std::u16string_view operation);

} // namespace qz::tessaro::wire
