#include "entry/Code128.h"

#include "qzhost/Ansi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qz {

namespace {

// Font characters (Windows-1252 codes) of the control symbols.
constexpr unsigned char startB = 209;
constexpr unsigned char startC = 210;
constexpr unsigned char switchToC = 204;
constexpr unsigned char switchToB = 205;
constexpr unsigned char stop = 211;
constexpr unsigned char passedThrough = 203;
constexpr unsigned char apostrophe = 39;

bool accepted(unsigned char code) {
    return (code >= 32 && code <= 126) || code == passedThrough;
}
bool isDigit(unsigned char code) {
    return code >= '0' && code <= '9';
}
unsigned symbolValue(unsigned char character) {
    return character < 127 ? character - 32u : character - 105u;
}
unsigned char symbolCharacter(unsigned value) {
    return static_cast<unsigned char>(value < 95 ? value + 32 : value + 105);
}

std::vector<unsigned char> encodeSymbols(const std::vector<unsigned char>& codes) {
    const std::size_t length = codes.size();
    auto digitsAt = [&](std::size_t at, std::size_t count) {
        if (at + count > length) {
            return false;
        }
        for (std::size_t k = at; k < at + count; ++k) {
            if (!isDigit(codes[k])) {
                return false;
            }
        }
        return true;
    };

    std::vector<unsigned char> out;
    out.reserve(length + length / 2 + 4);
    bool setB = true;
    std::size_t i = 0;
    while (i < length) {
        if (setB) {
            // Four digits suffice at the start and as the last four characters, elsewhere six.
            const std::size_t needed = (i == 0 || i + 4 == length) ? 4 : 6;
            if (digitsAt(i, needed)) {
                out.push_back(i == 0 ? startC : switchToC);
                setB = false;
            } else if (i == 0) {
                out.push_back(startB);
            }
        }
        if (!setB) {
            if (digitsAt(i, 2)) {
                const unsigned pair = (codes[i] - '0') * 10u + (codes[i + 1] - '0');
                out.push_back(symbolCharacter(pair));
                i += 2;
            } else {
                out.push_back(switchToB);
                setB = true;
            }
        }
        if (setB) {
            out.push_back(codes[i]);
            ++i;
        }
    }

    // The start symbol's value plus each later symbol's value times its position, modulo 103.
    // 64 bits hold every product, however long the text.
    std::uint64_t check = symbolValue(out.front()) % 103;
    for (std::size_t p = 1; p < out.size(); ++p) {
        check = (check + p * symbolValue(out[p])) % 103;
    }
    out.push_back(symbolCharacter(static_cast<unsigned>(check)));
    out.push_back(stop);
    return out;
}

} // namespace

std::u16string code128(std::u16string_view text) {
    std::vector<unsigned char> codes;
    codes.reserve(text.size());
    for (char16_t c : text) {
        // A character outside the code page is refused, not taken as its replacement "?".
        const auto code = host::ansiCode(c);
        if (!code || !accepted(*code)) {
            return {};
        }
        codes.push_back(*code);
    }
    if (codes.empty()) {
        return {};
    }

    // The font's characters 32-126 and 200-211 have the same code points in Windows-1252 and UTF-16.
    std::u16string result;
    for (unsigned char character : encodeSymbols(codes)) {
        result.push_back(character);
        if (character == apostrophe) {
            result.push_back(character);
        }
    }
    return result;
}

} // namespace qz
