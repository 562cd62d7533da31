/*
 * Writes each received request as one line of JSON. requestJson() builds the text in memory, going
 * down through nested values by way of appendValue() and JsonWriter, which call each other for
 * arrays and objects. RequestLog then adds the line to its file under a mutex, so that lines from
 * several threads do not mix. Names and text arrive as UTF-16 and leave as UTF-8, with escapes
 * where JSON needs them or where UTF-8 has no form for the unit.
 */
#include "RequestLog.h"

#include "qzcom/Text.h"
#include "tessaro/wire/Base64.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace qz::testservice {

namespace wire = tessaro::wire;

namespace {
constexpr char HexDigits[] = "0123456789abcdef";

void appendEscapedUnit(std::string& out, char16_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += HexDigits[(unit >> shift) & 0xF];
}

// The ASCII characters a JSON string holds as they are.
constexpr std::array<bool, 128> plainCharacters() {
    std::array<bool, 128> plain{};
    for (int c = 0x20; c < 0x80; ++c)
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}
constexpr auto PlainCharacters = plainCharacters();

bool standsForItself(char16_t c) {
    return c < 0x80 && PlainCharacters[c];
}

// Unpaired surrogates stay as \uXXXX escapes, so the text is kept exactly.
void appendString(std::string& out, std::u16string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A run of ASCII characters that need no escape goes in at once.
        std::size_t end = i;
        // Stops at the first unit that needs an escape or is not ASCII; when that is the unit at i
        // itself, end equals i and the cases below handle it.
        while (end < text.size() && standsForItself(text[end]))
            ++end;
        if (end > i) {
            // Narrows the run in pieces of up to 64 units, so a run of 150 is appended as 64, 64
            // and 22.
            char chunk[64];
            for (std::size_t k = i; k < end;) {
                const std::size_t n = std::min(end - k, sizeof chunk);
                for (std::size_t j = 0; j < n; ++j)
                    chunk[j] = static_cast<char>(text[k + j]);
                out.append(chunk, n);
                k += n;
            }
            // The loop's own ++i then moves on to end, the first unit not yet written.
            i = end - 1;
            continue;
        }
        const char16_t c = text[i];
        switch (c) {
        case u'"':
            out += "\\\"";
            continue;
        case u'\\':
            out += "\\\\";
            continue;
        case u'\n':
            out += "\\n";
            continue;
        case u'\r':
            out += "\\r";
            continue;
        case u'\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        if (c < 0x20) {
            appendEscapedUnit(out, c);
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] < 0xE000) {
            // Joins a high and a low surrogate into one code point: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600. The extra ++i passes over the low half, which would
            // otherwise be written again as an unpaired one.
            qz::appendUtf8(out, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            appendEscapedUnit(out, c);
        } else {
            qz::appendUtf8(out, c);
        }
    }
    out += '"';
}

// Copies the text without escaping, so it must hold no quote, backslash or control character.
void appendAscii(std::string& out, std::string_view text) {
    out += '"';
    out += text;
    out += '"';
}

// Declared ahead because JsonWriter calls it for the elements of arrays and the properties of
// objects.
void appendValue(std::string& out, const wire::Value& value);

// The visitor for a value's storage, with one overload for each kind it writes; it appends to the
// caller's string, so nested values need no strings of their own.
struct JsonWriter {
    std::string& out;

    void operator()(const wire::Empty&) const { out += "null"; }
    void operator()(const wire::Null&) const { out += "null"; }
    void operator()(const std::u16string& text) const { appendString(out, text); }
    void operator()(std::int32_t number) const {
        char digits[16];
        // to_chars writes no terminating zero, so its end pointer marks the length; the longest
        // value, -2147483648, takes 11 of the 16 characters.
        out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    }
    void operator()(double number) const {
        // JSON has no number for NaN or the infinities, so they are written as strings; a reader
        // tells them from real text by the type name beside the value.
        if (std::isnan(number)) {
            out += "\"NaN\"";
        } else if (std::isinf(number)) {
            out += number > 0 ? "\"INF\"" : "\"-INF\"";
        } else {
            char buffer[32];
            // This form of to_chars gives the shortest digits that read back as the same double:
            // 0.1 stays 0.1, and 1.0 becomes 1, which looks like an integer.
            out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
        }
    }
    void operator()(const wire::ByteArray& bytes) const {
        out += '"';
        wire::appendBase64(out, bytes);
        out += '"';
    }
    void operator()(const wire::ValueArray& elements) const {
        out += '[';
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (i > 0)
                out += ", ";
            appendValue(out, elements[i]);
        }
        out += ']';
    }
    // Properties keep their order, and a name that occurs twice is written twice.
    void operator()(const wire::Object& object) const {
        out += '{';
        for (std::size_t i = 0; i < object.properties.size(); ++i) {
            const wire::Property& property = object.properties[i];
            if (i > 0)
                out += ", ";
            appendString(out, property.name);
            out += ": {\"type\": ";
            appendString(out, property.typeName);
            out += ", \"value\": ";
            appendValue(out, property.value);
            out += '}';
        }
        out += '}';
    }
};

void appendValue(std::string& out, const wire::Value& value) {
    std::visit(JsonWriter{out}, value.storage());
}
} // namespace

std::string requestJson(const wire::Request& request) {
    std::string out;
    out.reserve(256);
    out += "{\"operation\": ";
    appendString(out, request.operation);
    out += ", \"requestId\": ";
    appendAscii(out, request.requestId);
    out += ", \"params\": [";
    for (std::size_t i = 0; i < request.parameters.size(); ++i) {
        const wire::Parameter& parameter = request.parameters[i];
        if (i > 0)
            out += ", ";
        out += "{\"slot\": ";
        char digits[16];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, parameter.slot).ptr);
        out += ", \"name\": ";
        appendString(out, parameter.name);
        out += ", \"type\": ";
        appendString(out, parameter.typeName);
        out += ", \"value\": ";
        appendValue(out, parameter.value);
        out += '}';
    }
    out += "]}";
    return out;
}

RequestLog::RequestLog(const std::filesystem::path& path)
    : file_(std::fopen(path.c_str(), "ab")) {
    // Throwing here means that a constructed log has an open file, which append() and the
    // destructor rely on.
    if (file_ == nullptr)
        throw std::runtime_error("cannot open the request file " + path.string());
}

RequestLog::~RequestLog() {
    std::fclose(file_);
}

void RequestLog::append(const wire::Request& request) {
    // The text is built before the lock is taken, so threads wait for each other only during the
    // write. Line feeds inside strings are escaped, which leaves the one added below as the end of
    // the record.
    std::string line = requestJson(request);
    line += '\n';
    const std::lock_guard lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

} // namespace qz::testservice
