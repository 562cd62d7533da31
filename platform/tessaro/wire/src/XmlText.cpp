#include "XmlText.h"

#include "qzcom/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz::tessaro::wire::xml {

namespace {
constexpr char HexDigits[] = "0123456789ABCDEF";


void appendUtf16Hex(std::string& out, std::u16string_view text) {
    out.reserve(out.size() + text.size() * 4);
    for (char16_t unit : text) {
        out += HexDigits[(unit >> 12) & 0xF];
        out += HexDigits[(unit >> 8) & 0xF];
        out += HexDigits[(unit >> 4) & 0xF];
        out += HexDigits[unit & 0xF];
    }
}

int hexValue(char c) noexcept {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Characters written as they are in element text and attribute values alike.
constexpr std::array<bool, 128> plainCharacters() {
    std::array<bool, 128> plain{};
    for (int c = 0x20; c < 0x7F; ++c)
        plain[static_cast<std::size_t>(c)] = c != '&' && c != '<' && c != '>' && c != '"';
    return plain;
}
constexpr auto PlainCharacters = plainCharacters();

bool isPlain(char16_t c) noexcept {
    return c < 0x80 && PlainCharacters[c];
}
} // namespace

namespace {
// Writes the plain units from text[from] on, one byte each, gathered in chunks; gives the index of
// the first unit that is not plain.
// Whether the 8 units at `from` are all plain; if so, they are written at `to`, a byte each.
bool narrowEight(const char16_t* from, char* to) noexcept {
#if defined(__SSE2__)
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    // Plain: from 0x20 to 0x7E, and none of & < > ".
    const __m128i outside = _mm_or_si128(_mm_cmplt_epi16(units, _mm_set1_epi16(0x20)),
                                         _mm_cmpgt_epi16(units, _mm_set1_epi16(0x7E)));
    const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('&')),
                                                      _mm_cmpeq_epi16(units, _mm_set1_epi16('<'))),
                                         _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('>')),
                                                      _mm_cmpeq_epi16(units, _mm_set1_epi16('"'))));
    if (_mm_movemask_epi8(_mm_or_si128(outside, special)) != 0)
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(units, units));
    return true;
#else
    for (int k = 0; k < 8; ++k) {
        if (!isPlain(from[k]))
            return false;
    }
    for (int k = 0; k < 8; ++k)
        to[k] = static_cast<char>(from[k]);
    return true;
#endif
}

std::size_t appendPlain(std::string& out, std::u16string_view text, std::size_t from) {
    const char16_t* from16 = text.data() + from;
    const char16_t* const end = text.data() + text.size();
    while (from16 < end) {
        char chunk[128];
        char* to = chunk;
        const char16_t* const stop = from16 + std::min<std::ptrdiff_t>(end - from16, sizeof chunk);
        while (stop - from16 >= 8 && narrowEight(from16, to)) {
            from16 += 8;
            to += 8;
        }
        while (from16 < stop && isPlain(*from16))
            *to++ = static_cast<char>(*from16++);
        out.append(chunk, static_cast<std::size_t>(to - chunk));
        if (from16 < stop)
            break;
    }
    return static_cast<std::size_t>(from16 - text.data());
}

// What stands for a unit that is not plain, or nothing for one XML cannot carry; a surrogate pair
// takes two units (`i` is moved past what was written).
bool appendSpecial(std::string& out, std::u16string_view text, std::size_t& i, bool forAttribute) {
    char32_t c = text[i++];
    switch (c) {
    case u'&':
        out += "&amp;";
        return true;
    case u'<':
        out += "&lt;";
        return true;
    case u'>':
        out += "&gt;";
        return true;
    case u'\r':
        out += "&#13;"; // a literal CR would be read back as LF
        return true;
    case u'"':
        out += forAttribute ? "&quot;" : "\"";
        return true;
    case u'\t':
        out += forAttribute ? "&#9;" : "\t"; // attribute values turn literal white space into blanks
        return true;
    case u'\n':
        out += forAttribute ? "&#10;" : "\n";
        return true;
    default:
        break;
    }
    if (c >= 0xD800 && c < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i] - 0xDC00);
        ++i;
    } else if (c < 0x20 || (c >= 0xD800 && c < 0xE000) || c == 0xFFFE || c == 0xFFFF) {
        return false;
    }
    qz::appendUtf8(out, c);
    return true;
}
} // namespace

bool appendEscaped(std::string& out, std::u16string_view text, bool forAttribute) {
    const std::size_t start = out.size();
    std::size_t i = appendPlain(out, text, 0);
    while (i < text.size()) {
        if (!appendSpecial(out, text, i, forAttribute)) {
            out.resize(start);
            return false;
        }
        i = appendPlain(out, text, i);
    }
    return true;
}

void appendTextAttribute(std::string& out, std::string_view name, std::u16string_view text) {
    out += ' ';
    out += name;
    out += "=\"";
    if (!appendEscaped(out, text, true)) {
        out.resize(out.size() - 2);
        out += "-utf16=\"";
        appendUtf16Hex(out, text);
    }
    out += '"';
}

void appendTextElement(std::string& out, std::string_view tag, std::u16string_view text) {
    out += '<';
    out += tag;
    out += '>';
    if (appendEscaped(out, text, false)) {
        out += "</";
        out += tag;
        out += '>';
        return;
    }
    out.pop_back();
    out += " utf16=\"";
    appendUtf16Hex(out, text);
    out += "\"/>";
}

std::optional<std::u16string> fromUtf16Hex(std::string_view hex) {
    if (hex.size() % 4 != 0)
        return std::nullopt;
    std::u16string text;
    text.reserve(hex.size() / 4);
    for (std::size_t i = 0; i < hex.size(); i += 4) {
        unsigned unit = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int digit = hexValue(hex[i + k]);
            if (digit < 0)
                return std::nullopt;
            unit = (unit << 4) | static_cast<unsigned>(digit);
        }
        text += static_cast<char16_t>(unit);
    }
    return text;
}

std::u16string fromCheckedUtf8(std::string_view text) {
    // Names and most texts are ASCII: one unit per byte, converted as the string is made.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::u16string(text.begin(), text.end());
    std::u16string out(text.size(), u'\0');
    const auto* from = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = from + text.size();

    char16_t* to = out.data();
    while (from < end) {
        // Texts are mostly ASCII: eight bytes at a time while none has its high bit set.
        std::uint64_t eight = 0;
        if (end - from >= 8 && (std::memcpy(&eight, from, 8), (eight & 0x8080808080808080ULL) == 0)) {
            for (int k = 0; k < 8; ++k)
                to[k] = from[k];
            to += 8;
            from += 8;
            continue;
        }
        const unsigned b0 = *from;
        if (b0 < 0x80) {
            *to++ = static_cast<char16_t>(b0);
            ++from;
            continue;
        }
        const std::ptrdiff_t length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
        if (end - from < length)
            break; // cannot happen for checked text
        char32_t c = b0 & (0x7Fu >> length);
        for (std::ptrdiff_t k = 1; k < length; ++k)
            c = (c << 6) | (from[k] & 0x3Fu);
        from += length;
        if (c >= 0x10000) {
            *to++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            *to++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            *to++ = static_cast<char16_t>(c);
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

} // namespace qz::tessaro::wire::xml
