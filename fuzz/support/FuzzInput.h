#pragma once
// What the fuzz targets share: reading structured values from the fuzzer's bytes, and reporting a
// broken invariant (the message goes to standard error, then the process aborts, which libFuzzer
// records as a finding with the input that caused it).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace qz::fuzz {

[[noreturn]] inline void finding(const std::string& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

// A text for a message: printable ASCII as it is, anything else as \uXXXX.
inline std::string visible(std::u16string_view text) {
    std::string out = "\"";
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != u'\\' && c != u'"') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        }
    }
    return out + "\"";
}

inline std::string visible(std::string_view text) {
    return visible(std::u16string(text.begin(), text.end()));
}

// The fuzzer's bytes read from the front; once they are used up every read gives zeros, so a
// structure built from them always ends.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(size) {}

    bool empty() const { return size_ == 0; }

    std::uint8_t byte() {
        if (size_ == 0)
            return 0;
        --size_;
        return *data_++;
    }

    template <typename Number>
    Number number() {
        unsigned char bytes[sizeof(Number)] = {};
        for (unsigned char& b : bytes)
            b = byte();
        Number value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    // A text of up to 255 code units; see utf16Text.
    std::u16string text() {
        const std::size_t length = byte();
        std::u16string out;
        while (out.size() < length && !empty())
            out += unit();
        return out;
    }

    // One UTF-16 code unit: a byte below 0xFF is the character of that code (U+0000 to U+00FE);
    // 0xFF is followed by the unit itself, two bytes, low byte first.
    char16_t unit() {
        const std::uint8_t b = byte();
        if (b != 0xFF)
            return b;
        const std::uint8_t low = byte();
        return static_cast<char16_t>(low | (byte() << 8));
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// All the fuzzer's bytes as a text, unit by unit as FuzzInput::unit reads them: ASCII and Latin-1
// as they are, any other unit behind 0xFF.
inline std::u16string utf16Text(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    std::u16string out;
    out.reserve(size);
    while (!input.empty())
        out += input.unit();
    return out;
}

} // namespace qz::fuzz
