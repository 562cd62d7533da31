#pragma once
// Numeric conversions as the system's code makes them.

#include "qzcom/Types.h"

#include <string>
#include <string_view>

namespace qz {

// The numeric prefix of a text: "1234" -> 1234, "12ab" -> 12, "INFO" -> 0, " 1 2" -> 12.
// Blanks, tabs and line breaks are skipped anywhere; a sign, digits, one decimal point and an
// exponent (E or D) are read; "&H" and "&O" start hexadecimal and octal numbers. A number too
// small for a double reads as 0; one too large ("1e400", "-1e400", "&H100000000") raises
// RuntimeError 6 "Overflow" with the given source.
double Val(std::u16string_view text, std::u16string_view source = u"");

// Rounds to the nearest integer, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double value);

// Rounding conversions; a result out of range raises RuntimeError 6 "Overflow" with the
// given source.
SHORT toInt16(double value, std::u16string_view source = u"");
LONG toInt32(double value, std::u16string_view source = u"");

// Decimal text of a double as the platform writes it (up to 15 significant digits,
// "1.5", "1E+20", "-0.25").
std::u16string doubleText(double value);

} // namespace qz
