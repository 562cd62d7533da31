#pragma once
// The Code 128 text encoder of the entry class: the string that, printed with a Code 128
// barcode font, draws the barcode of a text.

#include <string>
#include <string_view>

namespace qz {

// Set B for text, set C for runs of digits, then the check and stop symbols, and every
// apostrophe doubled. The characters of the text are taken by their Windows-1252 code; the
// result is the font's characters (codes 32 to 126 and 200 to 211, the same code points in
// UTF-16). Empty when the text is empty or holds a character that cannot be encoded.
std::u16string code128(std::u16string_view text);

} // namespace qz
