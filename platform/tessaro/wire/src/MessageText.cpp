/*
 * Makes UTF-16 text fit for a one-line message by cutting it to a limit and putting '?' for
 * control characters, line separators and lone surrogates; names and operation labels take the
 * same path and end as UTF-8.
 */
#include "tessaro/wire/MessageText.h"

#include "qzcom/Text.h"

namespace qz::tessaro::wire {

namespace {
bool isHighSurrogate(char16_t c) noexcept {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) noexcept {
    return c >= 0xDC00 && c <= 0xDFFF;
}
bool breaksTheLine(char16_t c) noexcept {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}
} // namespace

std::u16string printableText(std::u16string_view text, std::size_t limit) {
    std::size_t kept = text.size();
    if (kept > limit) {
        kept = limit;
        // Here text is longer than kept, so text[kept] exists. With limit 3 and the units a, b,
        // high, low, kept drops to 2 and the result is "ab...".
        if (kept > 0 && isHighSurrogate(text[kept - 1]) && isLowSurrogate(text[kept]))
            --kept; // the pair stays whole, outside
    }
    std::u16string out(text.substr(0, kept));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char16_t c = out[i];
        if (c >= 0x20 && c < 0x7F) // printable ASCII, the usual case
            continue;
        if (isHighSurrogate(c) && i + 1 < out.size() && isLowSurrogate(out[i + 1]))
            ++i; // a pair
        else if (breaksTheLine(c) || isHighSurrogate(c) || isLowSurrogate(c))
            out[i] = u'?';
    }
    // The dots come on top of the limit, so a cut text can reach limit + 3 units.
    if (kept < text.size())
        out += u"...";
    return out;
}

std::string printableName(std::u16string_view name) {
    return toUtf8(printableText(name, NameLimit));
}

std::string operationLabel(std::u16string_view operation) {
    std::string label = "operation ";
    label += printableName(operation);
    label += ": ";
    return label;
}

} // namespace qz::tessaro::wire
