/*
 * Converts between bytes and base64 text. Encoding appends to a string the caller supplies, four
 * characters for every three bytes. Decoding skips white space, which lets wrapped text through,
 * and is otherwise strict: it returns nothing for a foreign character, misplaced or missing
 * padding, or leftover bits that are not zero.
 */
#include "tessaro/wire/Base64.h"

#include <array>

namespace qz::tessaro::wire {

namespace {
constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of Alphabet, with -1 for every byte outside it.
constexpr std::array<signed char, 256> decodeTable() {
    std::array<signed char, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(Alphabet[i])] = static_cast<signed char>(i);
    return table;
}
constexpr auto DecodeTable = decodeTable();

bool isSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
} // namespace

void appendBase64(std::string& out, const ByteArray& bytes) {
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned n = (unsigned{bytes[i]} << 16) | (unsigned{bytes[i + 1]} << 8) | bytes[i + 2];
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += Alphabet[(n >> 6) & 63];
        out += Alphabet[n & 63];
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        // The one or two last bytes sit where they would in a full group, so the same shifts apply
        // and the missing low bits are zero.
        const unsigned n = (unsigned{bytes[i]} << 16) | (rest == 2 ? unsigned{bytes[i + 1]} << 8 : 0u);
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += rest == 2 ? Alphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
}

std::string toBase64(const ByteArray& bytes) {
    std::string out;
    appendBase64(out, bytes);
    return out;
}

std::optional<ByteArray> fromBase64(std::string_view text) {
    ByteArray out;
    out.reserve(text.size() / 4 * 3);
    unsigned quantum = 0;
    int count = 0;   // sextets in the current quantum
    int padding = 0; // '=' seen; only more '=' or white space may follow
    for (char c : text) {
        if (isSpace(c))
            continue;
        if (c == '=') {
            // Padding can only be the third or fourth character of a quantum, so "T=" and "TQ==="
            // are both refused.
            if (count + padding < 2 || count + padding >= 4)
                return std::nullopt;
            ++padding;
            continue;
        }
        const int sextet = DecodeTable[static_cast<unsigned char>(c)];
        if (sextet < 0 || padding > 0)
            return std::nullopt;
        quantum = (quantum << 6) | static_cast<unsigned>(sextet);
        if (++count == 4) {
            // Each cast keeps the low 8 bits, which cuts the 24 bits into three bytes.
            out.push_back(static_cast<std::uint8_t>(quantum >> 16));
            out.push_back(static_cast<std::uint8_t>(quantum >> 8));
            out.push_back(static_cast<std::uint8_t>(quantum));
            quantum = 0;
            count = 0;
        }
    }
    if (count == 0)
        return padding == 0 ? std::optional<ByteArray>(std::move(out)) : std::nullopt;
    if (count + padding != 4 || count == 1)
        return std::nullopt;
    if (count == 2) {
        // Two sextets carry 12 bits for one byte. "TQ==" gives 19 * 64 + 16 = 0x4D0, whose low 4
        // bits are zero, and so the byte 0x4D; "TR==" gives 0x4D1 and is refused.
        if ((quantum & 0xF) != 0)
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(quantum >> 4));
    } else {
        // Three sextets carry 18 bits for two bytes, which leaves 2 bits that must be zero.
        if ((quantum & 0x3) != 0)
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(quantum >> 10));
        out.push_back(static_cast<std::uint8_t>(quantum >> 2));
    }
    return out;
}

} // namespace qz::tessaro::wire
