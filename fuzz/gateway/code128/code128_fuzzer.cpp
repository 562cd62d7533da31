// The Code 128 encoder: for a text it must refuse (empty, or a character other than codes 32 to 126
// and 203 of Windows-1252, that is U+0020 to U+007E and U+00CB) the result is empty; for any other
// the result holds only the font's characters (32 to 126, 200 to 211), every apostrophe doubled, and
// undoubled it is a start symbol, the data, a right check symbol and the stop symbol, and the data
// decodes (set B as characters, set C as digit pairs) back to the text.

#include "FuzzInput.h"
#include "entry/Code128.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using qz::fuzz::finding;
using qz::fuzz::visible;

constexpr char16_t StartB = 209, StartC = 210, ToC = 204, ToB = 205, Stop = 211, PassedThrough = 203;

bool mustRefuse(std::u16string_view text) {
    if (text.empty())
        return true;
    for (char16_t c : text)
        if (!((c >= 0x20 && c <= 0x7E) || c == 0xCB))
            return true;
    return false;
}

unsigned valueOf(char16_t symbol) {
    return symbol < 127 ? symbol - 32u : symbol - 105u;
}
char16_t symbolOf(unsigned value) {
    return static_cast<char16_t>(value < 95 ? value + 32 : value + 105);
}

// The symbols with each doubled apostrophe taken as one; nothing when an apostrophe stands alone.
std::optional<std::u16string> undoubled(std::u16string_view result) {
    std::u16string out;
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (result[i] == u'\'') {
            if (i + 1 == result.size() || result[i + 1] != u'\'')
                return std::nullopt;
            ++i;
        }
        out += result[i];
    }
    return out;
}

// The text that the data symbols stand for; nothing when a symbol has no meaning in its set.
std::optional<std::u16string> decoded(std::u16string_view symbols) {
    bool setB = symbols.front() == StartB;
    std::u16string text;
    for (char16_t s : symbols.substr(1)) {
        if (setB) {
            if (s >= 32 && s <= 126)
                text += s;
            else if (s == PassedThrough)
                text += u'\u00CB';
            else if (s == ToC)
                setB = false;
            else
                return std::nullopt;
        } else {
            const unsigned v = valueOf(s);
            if (v < 100) {
                text += static_cast<char16_t>(u'0' + v / 10);
                text += static_cast<char16_t>(u'0' + v % 10);
            } else if (s == ToB) {
                setB = true;
            } else {
                return std::nullopt;
            }
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = qz::fuzz::utf16Text(data, size);
    const std::u16string result = qz::code128(text);
    const std::string what = "code128(" + visible(text) + ") = " + visible(result);
    if (mustRefuse(text)) {
        if (!result.empty())
            finding(what + ": not empty for a text it must refuse");
        return 0;
    }
    for (char16_t c : result)
        if (!((c >= 32 && c <= 126) || (c >= 200 && c <= 211)))
            finding(what + ": a character outside the font");
    const std::optional<std::u16string> symbols = undoubled(result);
    if (!symbols)
        finding(what + ": an apostrophe that is not doubled");
    if (symbols->size() < 4 || (symbols->front() != StartB && symbols->front() != StartC) ||
        symbols->back() != Stop)
        finding(what + ": not a start symbol, data, a check symbol and the stop symbol");

    // The start symbol's value, then each further symbol's value times its position, modulo 103.
    const std::size_t checkAt = symbols->size() - 2;
    std::uint64_t check = valueOf(symbols->front());
    for (std::size_t p = 1; p < checkAt; ++p)
        check = (check + p * valueOf((*symbols)[p])) % 103;
    if ((*symbols)[checkAt] != symbolOf(static_cast<unsigned>(check % 103)))
        finding(what + ": the check symbol is wrong");

    const std::optional<std::u16string> back = decoded(std::u16string_view(*symbols).substr(0, checkAt));
    if (!back)
        finding(what + ": a symbol that means nothing in its code set");
    if (*back != text)
        finding(what + ": decodes as " + visible(*back));
    return 0;
}
