// Val and the conversions of a text to Double, Long, Integer, Byte and Boolean, each against a
// reading of the rule written here from its description, independently of the runtime's code:
//
//  - Val reads the numeric prefix of the text with every blank (space, tab, line feed, carriage
//    return) left out: a sign, digits with at most one decimal point, then an exponent (E or D, a
//    sign, digits) when it has digits; or "&H" / "&O" and the hexadecimal / octal digits after it.
//    No number gives 0.
//  - A conversion takes the whole text, blanks around it aside, as such a number, else it is a type
//    mismatch (a Boolean also takes "True" and "False" in any case).
//  - "&H" with up to 4 digits ("&O" up to 6) is a 16-bit integer when it fits in 16 bits ("&HFFFF" is
//    -1), else a 32-bit one ("&HFFFFFFFF" is -1). Beyond 32 bits they are not checked here.
//  - A decimal number is the double nearest to it. Too small for a normal double, it may also read
//    as 0. Too large (either sign), it is an overflow: DISP_E_OVERFLOW for a conversion; for Val the
//    Overflow error (6), or at least an infinity of the number's own sign.
//  - The integer conversions round half to even and overflow outside their range.

#include "FuzzInput.h"
#include "qzcom/Convert.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/Variant.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using qz::fuzz::finding;
using qz::fuzz::visible;

struct Reading {
    enum class Kind { Number, NotANumber, Overflow, Unchecked };
    Kind kind = Kind::NotANumber;
    double value = 0;      // Number
    bool tiny = false;     // Number: nonzero but below the normal doubles, so 0 passes too
    bool negative = false; // Overflow: its sign

    static Reading number(double value, bool tiny = false) { return {Kind::Number, value, tiny, false}; }
};

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
int digitValue(char16_t c, int base) {
    int d = -1;
    if (isDigit(c))
        d = c - u'0';
    else if (c >= u'a' && c <= u'f')
        d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        d = c - u'A' + 10;
    return d < base ? d : -1;
}
bool isExponentLetter(char16_t c) {
    return c == u'E' || c == u'e' || c == u'D' || c == u'd';
}
// "&H" or "&O" in any case: the base, else 0.
int radixOf(std::u16string_view text) {
    if (text.size() < 2 || text[0] != u'&')
        return 0;
    return text[1] == u'H' || text[1] == u'h' ? 16 : text[1] == u'O' || text[1] == u'o' ? 8 : 0;
}

// A run of digits of a base (not empty, all valid).
Reading radixNumber(std::u16string_view digits, int base) {
    std::uint64_t v = 0;
    for (char16_t c : digits) {
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digitValue(c, base));
        if (v > 0xFFFFFFFFu)
            return {Reading::Kind::Unchecked};
    }
    if (digits.size() <= (base == 16 ? 4u : 6u) && v <= 0xFFFF)
        return Reading::number(static_cast<std::int16_t>(v));
    return Reading::number(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
}

// The length of the decimal number at the start of text, 0 when there is none. An exponent letter
// that no digit follows is not part of it.
std::size_t decimalLength(std::u16string_view text) {
    std::size_t n = 0;
    if (n < text.size() && (text[n] == u'+' || text[n] == u'-'))
        ++n;
    bool digits = false, point = false;
    for (; n < text.size(); ++n) {
        if (isDigit(text[n]))
            digits = true;
        else if (text[n] == u'.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0;
    if (n < text.size() && isExponentLetter(text[n])) {
        std::size_t k = n + 1;
        if (k < text.size() && (text[k] == u'+' || text[k] == u'-'))
            ++k;
        const std::size_t first = k;
        while (k < text.size() && isDigit(text[k]))
            ++k;
        if (k > first)
            n = k;
    }
    return n;
}

// A decimal number as decimalLength found it: the C library's correctly rounded reading of it.
Reading decimalNumber(std::u16string_view number) {
    std::string ascii;
    for (char16_t c : number)
        ascii += isExponentLetter(c) ? 'e' : static_cast<char>(c);
    const double value = std::strtod(ascii.c_str(), nullptr);
    if (std::isinf(value))
        return {Reading::Kind::Overflow, 0, false, ascii[0] == '-'};
    return Reading::number(value, value != 0 && std::fabs(value) < DBL_MIN);
}

Reading valReading(std::u16string_view text) {
    std::u16string compact;
    for (char16_t c : text)
        if (!isBlank(c))
            compact += c;
    const std::u16string_view t = compact;
    if (const int base = radixOf(t)) {
        std::size_t n = 2;
        while (n < t.size() && digitValue(t[n], base) >= 0)
            ++n;
        return n == 2 ? Reading::number(0) : radixNumber(t.substr(2, n - 2), base);
    }
    const std::size_t n = decimalLength(t);
    return n == 0 ? Reading::number(0) : decimalNumber(t.substr(0, n));
}

std::u16string_view trimmed(std::u16string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

Reading wholeReading(std::u16string_view text) {
    const std::u16string_view t = trimmed(text);
    if (const int base = radixOf(t); base != 0 && t.size() > 2) {
        for (char16_t c : t.substr(2))
            if (digitValue(c, base) < 0)
                return {};
        return radixNumber(t.substr(2), base);
    }
    const std::size_t n = decimalLength(t);
    // An exponent letter that decimalLength left out (no digits after it) leaves text over.
    return n == 0 || n != t.size() ? Reading{} : decimalNumber(t);
}

bool sameWordIgnoringCase(std::u16string_view text, std::u16string_view word) {
    if (text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c =
            text[i] >= u'A' && text[i] <= u'Z' ? static_cast<char16_t>(text[i] + 0x20) : text[i];
        if (c != word[i])
            return false;
    }
    return true;
}

std::string hresultText(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

std::string numberText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

void checkVal(std::u16string_view text) {
    const Reading expected = valReading(text);
    double got = 0;
    try {
        got = qz::Val(text);
    } catch (const qz::RuntimeError& error) {
        const bool overflow =
            expected.kind == Reading::Kind::Overflow || expected.kind == Reading::Kind::Unchecked;
        if (!overflow || error.number() != qz::err::Overflow)
            finding("Val(" + visible(text) + ") raised " + error.what());
        return;
    }
    switch (expected.kind) {
    case Reading::Kind::Number:
        if (got != expected.value && !(expected.tiny && got == 0))
            finding("Val(" + visible(text) + ") is " + numberText(got) + ", not " +
                    numberText(expected.value));
        break;
    case Reading::Kind::Overflow:
        if (!std::isinf(got) || std::signbit(got) != expected.negative)
            finding("Val(" + visible(text) + ") is " + numberText(got) + ", not an overflow");
        break;
    default:
        break;
    }
}

struct Target {
    VARTYPE vt;
    const char* name;
    double low, high; // range of the integer types
};

constexpr Target Targets[] = {
    {VT_R8, "Double", 0, 0},           {VT_I4, "Long", -2147483648.0, 2147483647.0},
    {VT_I2, "Integer", -32768, 32767}, {VT_UI1, "Byte", 0, 255},
    {VT_BOOL, "Boolean", 0, 0},
};

double numberIn(const VARIANT& v) {
    switch (v.vt) {
    case VT_R8:
        return v.dblVal;
    case VT_I4:
        return v.lVal;
    case VT_I2:
        return v.iVal;
    case VT_UI1:
        return v.bVal;
    default:
        return v.boolVal;
    }
}

void checkConversion(std::u16string_view text, const Reading& reading, const Target& target) {
    qz::Variant source = qz::Variant::fromString(text);
    qz::Variant out;
    const HRESULT hr = VariantChangeType(out.get(), source.get(), 0, target.vt);
    const std::string what = std::string(target.name) + " of " + visible(text);
    if (SUCCEEDED(hr) && out.vt() != target.vt)
        finding(what + " gave a value of type " + std::to_string(out.vt()));
    if (reading.kind == Reading::Kind::Unchecked)
        return;

    // What the reading gives for this target: a number, or the failure.
    HRESULT expected = S_OK;
    double value = 0;
    bool eitherBoolean = false; // a tiny number may read as 0, so both are right
    if (reading.kind == Reading::Kind::NotANumber) {
        const std::u16string_view word = trimmed(text);
        if (target.vt == VT_BOOL &&
            (sameWordIgnoringCase(word, u"true") || sameWordIgnoringCase(word, u"false")))
            value = sameWordIgnoringCase(word, u"true") ? VARIANT_TRUE : VARIANT_FALSE;
        else
            expected = DISP_E_TYPEMISMATCH;
    } else if (reading.kind == Reading::Kind::Overflow) {
        expected = DISP_E_OVERFLOW;
    } else if (target.vt == VT_R8) {
        value = reading.value;
    } else if (target.vt == VT_BOOL) {
        value = reading.value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        eitherBoolean = reading.tiny;
    } else {
        value = std::nearbyint(reading.value); // the default rounding: half to even
        if (!(value >= target.low && value <= target.high))
            expected = DISP_E_OVERFLOW;
    }

    if (hr != expected)
        finding(what + " returned " + hresultText(hr) + ", not " + hresultText(expected));
    if (FAILED(hr))
        return;
    const double got = numberIn(out.raw());
    const bool tinyAsZero = reading.kind == Reading::Kind::Number && reading.tiny && got == 0;
    if (got != value && !tinyAsZero && !eitherBoolean)
        finding(what + " is " + numberText(got) + ", not " + numberText(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string text = qz::fuzz::utf16Text(data, size);
    checkVal(text);
    const Reading reading = wholeReading(text);
    for (const Target& target : Targets)
        checkConversion(text, reading, target);
    return 0;
}
