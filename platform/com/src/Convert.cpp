/*
 * Converts Variants between types and reads and writes numbers as text. VariantChangeType looks
 * through references, lets convert build the result in a separate VARIANT, and replaces the
 * destination only on success. Conversions to number types take two steps: numericValue brings the
 * source to a double, then fromNumber rounds and range-checks it for the target. Text is read by
 * parseNumber, which wants the whole text to be a number, while Val cuts out the longest numeric
 * prefix first and passes that on. The lists of number types come from AutomationTypes.def,
 * included with a different macro body at each place.
 */
#include "qzcom/Convert.h"

#include "qzcom/Dispatch.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/SafeArray.h"
#include "qzcom/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <string>
#include <type_traits>

namespace qz {

namespace {

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// What a text reads as: a number, no number, or a number beyond the range of a double.
enum class NumberText { Number, NotNumber, TooLarge };

// Whether a decimal "[-]digits[.digits][e[+|-]digits]" that lies outside the range of a double
// is too large rather than too small: its leading non-zero digit stands at 10^0 or above.
bool beyondLargest(std::string_view ascii) {
    const std::size_t first = !ascii.empty() && ascii[0] == '-' ? 1 : 0;
    const std::size_t exponentAt = std::min(ascii.find('e'), ascii.size());
    const std::size_t point = std::min(ascii.find('.'), exponentAt);
    long long lead = static_cast<long long>(point - first) - 1; // place of the first digit
    for (std::size_t i = first; i < exponentAt && (ascii[i] == '0' || ascii[i] == '.'); ++i)
        if (ascii[i] == '0')
            --lead;
    long long exponent = 0;
    if (exponentAt < ascii.size()) {
        std::size_t i = exponentAt + 1;
        const bool negative = i < ascii.size() && ascii[i] == '-';
        if (i < ascii.size() && (ascii[i] == '-' || ascii[i] == '+'))
            ++i;
        for (; i < ascii.size() && exponent < 1'000'000'000; ++i) // more digits cannot change the answer
            exponent = exponent * 10 + (ascii[i] - '0');
        if (negative)
            exponent = -exponent;
    }
    return lead + exponent >= 0;
}

// "&H" and "&O" numbers stand for 16-bit integers up to 4 hexadecimal (6 octal) digits and
// 0xFFFF, for 32-bit integers up to 0xFFFFFFFF; a larger one is out of range.
NumberText parsePrefixed(std::u16string_view text, double& out) {
    const int base = (text[1] == u'H' || text[1] == u'h') ? 16 : 8;
    std::string digits;
    for (char16_t c : text.substr(2)) {
        if (c > 0x7f)
            return NumberText::NotNumber;
        digits += static_cast<char>(c);
    }
    unsigned long long v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, base);
    // On overflow from_chars still consumes all the digits, so this test catches only foreign
    // characters and the range test below sees real numbers.
    if (p != digits.data() + digits.size())
        return NumberText::NotNumber;
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && v > 0xFFFFFFFFull))
        return NumberText::TooLarge;
    if (ec != std::errc())
        return NumberText::NotNumber;
    out = v <= 0xFFFF && digits.size() <= (base == 16 ? 4u : 6u)
              ? static_cast<double>(static_cast<std::int16_t>(v))
              : static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
    return NumberText::Number;
}

// A whole text as a number: blanks around it, a sign, digits with one decimal point, an
// exponent; or &H / &O integers. A number too small for a double reads as 0.
NumberText parseNumber(std::u16string_view text, double& out) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    text = text.substr(b, e - b);
    if (text.empty())
        return NumberText::NotNumber;
    if (text.size() > 2 && text[0] == u'&' &&
        (text[1] == u'H' || text[1] == u'h' || text[1] == u'O' || text[1] == u'o'))
        return parsePrefixed(text, out);
    // The number is rewritten into the form from_chars accepts. It refuses a leading plus sign, so
    // only a minus is copied.
    std::string ascii;
    ascii.reserve(text.size());
    std::size_t i = 0;
    if (text[0] == u'+' || text[0] == u'-') {
        if (text[0] == u'-')
            ascii += '-';
        ++i;
    }
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            ascii += static_cast<char>(c);
            digits = true;
        } else if (c == u'.' && !point) {
            ascii += '.';
            point = true;
        } else {
            break;
        }
    }
    // A sign or a point alone is no number, but "5." and ".5" are.
    if (!digits)
        return NumberText::NotNumber;
    // D is accepted as an exponent letter too and written as e: "1D3" is read as 1000.
    if (i < text.size() && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
        ascii += 'e';
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ascii += static_cast<char>(text[i++]);
        bool expDigits = false;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            ascii += static_cast<char>(text[i]);
            expDigits = true;
        }
        if (!expDigits)
            return NumberText::NotNumber;
    }
    // Anything left over makes the whole text no number: "12abc" fails here, while Val reads it as
    // 12.
    if (i != text.size())
        return NumberText::NotNumber;
    auto [p, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), out);
    if (ec == std::errc::result_out_of_range) {
        if (beyondLargest(ascii))
            return NumberText::TooLarge;
        out = 0; // an underflow, of either sign, is plain zero
        return NumberText::Number;
    }
    return ec == std::errc() && p == ascii.data() + ascii.size() ? NumberText::Number : NumberText::NotNumber;
}

[[noreturn]] void overflow(std::u16string_view source) {
    throw RuntimeError(err::Overflow, std::u16string(source), errorText(err::Overflow));
}

bool sameWord(std::u16string_view a, std::u16string_view b) {
    return sameName(a, b);
}

// The value of a numeric prefix that Val has cut out.
double prefixValue(std::u16string_view prefix, std::u16string_view source) {
    double v = 0;
    switch (parseNumber(prefix, v)) {
    case NumberText::Number:
        return v;
    case NumberText::TooLarge:
        overflow(source);
    case NumberText::NotNumber:
        break;
    }
    return 0.0;
}

} // namespace

// Blanks are dropped everywhere, not just at the ends, so "1 2 3 kg" gives 123. Text without a
// leading number gives 0 instead of an error.
double Val(std::u16string_view text, std::u16string_view source) {
    std::u16string compact;
    compact.reserve(text.size());
    for (char16_t c : text)
        if (!isBlank(c))
            compact += c;
    std::u16string_view t = compact;
    if (t.size() >= 2 && t[0] == u'&' && (t[1] == u'H' || t[1] == u'h' || t[1] == u'O' || t[1] == u'o')) {
        const bool hex = t[1] == u'H' || t[1] == u'h';
        std::size_t n = 2;
        // Characters beyond ASCII are replaced by 0 before the test. Cast straight to a byte,
        // U+0141 would become 0x41 and pass as the hexadecimal digit A.
        while (n < t.size() && (hex ? std::isxdigit(static_cast<unsigned char>(t[n] < 0x80 ? t[n] : 0)) != 0
                                    : (t[n] >= u'0' && t[n] <= u'7')))
            ++n;
        return n > 2 ? prefixValue(t.substr(0, n), source) : 0.0;
    }
    std::size_t n = 0;
    if (n < t.size() && (t[n] == u'+' || t[n] == u'-'))
        ++n;
    bool digits = false, point = false;
    for (; n < t.size(); ++n) {
        if (t[n] >= u'0' && t[n] <= u'9')
            digits = true;
        else if (t[n] == u'.' && !point)
            point = true;
        else
            break;
    }
    if (!digits)
        return 0.0;
    // The exponent belongs to the prefix only if a digit follows it: "2e3x" gives 2000, but "2e+x"
    // ends before the e and gives 2.
    std::size_t end = n;
    if (n < t.size() && (t[n] == u'E' || t[n] == u'e' || t[n] == u'D' || t[n] == u'd')) {
        std::size_t k = n + 1;
        if (k < t.size() && (t[k] == u'+' || t[k] == u'-'))
            ++k;
        const std::size_t firstDigit = k;
        while (k < t.size() && t[k] >= u'0' && t[k] <= u'9')
            ++k;
        if (k > firstDigit)
            end = k;
    }
    return prefixValue(t.substr(0, end), source);
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Infinities and NaN
// pass through, so callers must reject them with their range checks.
double roundHalfEven(double value) {
    if (!std::isfinite(value))
        return value;
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff > 0.5)
        return lower + 1;
    if (diff < 0.5)
        return lower;
    // lower is the floor, for negative values too. For -2.5 it is -3, which is odd, so the result
    // is -3 + 1.
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

SHORT toInt16(double value, std::u16string_view source) {
    const double r = roundHalfEven(value);
    // Written as a negated range so that NaN, for which each comparison is false, overflows too.
    // Rounding comes first: 32767.4 fits, while 32767.5 becomes 32768 and fails.
    if (!(r >= -32768.0 && r <= 32767.0))
        overflow(source);
    return static_cast<SHORT>(r);
}

LONG toInt32(double value, std::u16string_view source) {
    const double r = roundHalfEven(value);
    // The same order and negated test as in toInt16. Both limits are exact in a double, so the
    // cast below stays within range.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        overflow(source);
    return static_cast<LONG>(r);
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 is written as 0.3. Negative zero
// compares equal to 0 and loses its sign, and 1e20 comes out as 1E+20.
std::u16string doubleText(double value) {
    if (value == 0)
        return u"0";
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    if (ec != std::errc())
        return u"0";
    std::u16string out;
    for (char* c = buf; c != p; ++c)
        out += static_cast<char16_t>(*c == 'e' ? 'E' : *c);
    return out;
}

namespace {

// The number a value of each number type stands for: True is -1, or 255 as a byte.
template <class T>
requires std::is_arithmetic_v<T>
double numberOf(T value, VARTYPE) {
    return static_cast<double>(value);
}
double numberOf(VARIANT_BOOL value, VARTYPE target) {
    return value ? (target == VT_UI1 ? 255 : -1) : 0;
}

// A number as each number type: an integer rounded half to even, within the type's range; a
// boolean True for any number but 0.
template <std::integral T>
HRESULT fromNumber(double d, T& out) {
    const double r = roundHalfEven(d);
    if (!(r >= static_cast<double>(std::numeric_limits<T>::min()) &&
          r <= static_cast<double>(std::numeric_limits<T>::max())))
        return DISP_E_OVERFLOW;
    out = static_cast<T>(r);
    return S_OK;
}
HRESULT fromNumber(double d, double& out) {
    out = d;
    return S_OK;
}
HRESULT fromNumber(double d, VARIANT_BOOL& out) {
    out = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// The text of a number of each number type: integers in decimal, doubles as doubleText writes
// them, booleans as -1 and 0 or, with VARIANT_ALPHABOOL, as True and False.
template <std::integral T>
std::u16string numberText(T value, USHORT) {
    return decimalText(value);
}
std::u16string numberText(double value, USHORT) {
    return doubleText(value);
}
std::u16string numberText(VARIANT_BOOL value, USHORT flags) {
    if (flags & VARIANT_ALPHABOOL)
        return value ? u"True" : u"False";
    return value ? u"-1" : u"0";
}

// The number a value stands for, for conversions to numeric types.
HRESULT numericValue(const VARIANT& s, double& out, VARTYPE target) {
    switch (s.vt) {
    case VT_EMPTY:
        out = 0;
        return S_OK;
#define QZ_NUMBER_TYPE(code, CppType, member, byRefMember, listingName)                                      \
    case code:                                                                                               \
        out = numberOf(s.member, target);                                                                    \
        return S_OK;
#include "qzcom/AutomationTypes.def"
    case VT_BSTR: {
        const std::u16string_view text = bstrView(s.bstrVal);
        const NumberText read = parseNumber(text, out);
        if (read == NumberText::Number)
            return S_OK;
        if (read == NumberText::TooLarge)
            return DISP_E_OVERFLOW;
        // The words are understood only when a boolean is wanted. "True" converted to an integer
        // is a type mismatch.
        if (target == VT_BOOL) {
            std::size_t b = 0, e = text.size();
            while (b < e && isBlank(text[b]))
                ++b;
            while (e > b && isBlank(text[e - 1]))
                --e;
            const std::u16string_view word = text.substr(b, e - b);
            if (sameWord(word, u"True")) {
                out = -1;
                return S_OK;
            }
            if (sameWord(word, u"False")) {
                out = 0;
                return S_OK;
            }
        }
        return DISP_E_TYPEMISMATCH;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// Asks the object for its default member without arguments, as a property or a method. Each
// failure is reported as a type mismatch, so the object's own error is dropped.
HRESULT defaultValue(IDispatch* object, VARIANT& out) {
    if (!object)
        return DISP_E_TYPEMISMATCH;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXCEPINFO info{};
    const HRESULT hr = object->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                                      &none, &out, &info, nullptr);
    // The strings in an EXCEPINFO belong to the caller, and SysFreeString accepts null, so they
    // are freed on success and failure alike.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

// s as number type vt, held in member of out.
template <class T>
HRESULT toNumber(const VARIANT& s, VARTYPE vt, VARIANT& out, T& member) {
    double d = 0;
    HRESULT hr = numericValue(s, d, vt);
    if (SUCCEEDED(hr))
        hr = fromNumber(d, member);
    if (SUCCEEDED(hr))
        out.vt = vt;
    return hr;
}

// Expects s with references already resolved and out initialised to Empty. The branches give out
// its type only once its value is in place, which lets the caller drop out after an error.
HRESULT convert(const VARIANT& s, VARTYPE vt, USHORT flags, VARIANT& out, int depth = 0) {
    if (s.vt == vt)
        return VariantCopy(&out, &s);
    // An object converted to a plain type stands for its default value, which may be another
    // object. Conversions to Empty and between the two object types don't call it.
    if ((s.vt == VT_DISPATCH || s.vt == VT_UNKNOWN) && vt != VT_DISPATCH && vt != VT_UNKNOWN &&
        vt != VT_EMPTY) {
        // Depth runs from 0 to 4, so at most five default members are asked in a row. This ends
        // the recursion for an object that returns itself.
        if (depth > 4)
            return DISP_E_TYPEMISMATCH;
        ComPtr<IDispatch> object =
            s.vt == VT_DISPATCH ? ComPtr<IDispatch>(s.pdispVal) : queryInterface<IDispatch>(s.punkVal);
        Variant value;
        const HRESULT hr = defaultValue(object.get(), *value.get());
        if (FAILED(hr))
            return hr;
        // The view borrows from value, which lives until the recursive call has returned.
        return convert(derefView(value.raw()), vt, flags, out, depth + 1);
    }
    switch (vt) {
    // The source isn't looked at, since out is already Empty.
    case VT_EMPTY:
        return S_OK;
    case VT_NULL:
        if (s.vt != VT_EMPTY)
            return DISP_E_TYPEMISMATCH;
        out.vt = VT_NULL;
        return S_OK;
#define QZ_NUMBER_TYPE(code, CppType, member, byRefMember, listingName)                                      \
    case code:                                                                                               \
        return toNumber(s, code, out, out.member);
#include "qzcom/AutomationTypes.def"
    case VT_BSTR: {
        // Stays empty for an Empty source, which thus converts to a zero-length string. Null is
        // refused as a type mismatch.
        std::u16string text;
        switch (s.vt) {
        case VT_EMPTY:
            break;
#define QZ_NUMBER_TYPE(code, CppType, member, byRefMember, listingName)                                      \
    case code:                                                                                               \
        text = numberText(s.member, flags);                                                                  \
        break;
#include "qzcom/AutomationTypes.def"
        default:
            return DISP_E_TYPEMISMATCH;
        }
        out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!out.bstrVal)
            return E_OUTOFMEMORY;
        out.vt = VT_BSTR;
        return S_OK;
    }
    case VT_DISPATCH:
        if (s.vt == VT_EMPTY) {
            out.vt = VT_DISPATCH;
            out.pdispVal = nullptr;
            return S_OK;
        }
        if (s.vt == VT_UNKNOWN) {
            IDispatch* d = nullptr;
            // A null pointer skips the query and becomes a null object. Otherwise the reference
            // that QueryInterface adds passes to out.
            if (s.punkVal && FAILED(s.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d))))
                return DISP_E_TYPEMISMATCH;
            out.vt = VT_DISPATCH;
            out.pdispVal = d;
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    case VT_UNKNOWN:
        if (s.vt == VT_EMPTY || s.vt == VT_DISPATCH) {
            out.vt = VT_UNKNOWN;
            out.punkVal = s.vt == VT_DISPATCH ? s.pdispVal : nullptr;
            // out becomes a second owner of the object that s holds, so it needs its own
            // reference.
            if (out.punkVal)
                out.punkVal->AddRef();
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    case VT_ERROR:
    case VT_RECORD:
        return DISP_E_TYPEMISMATCH;
    // Array types are known but can't be reached by conversion; other codes are reported as
    // invalid types. An array of exactly the wanted type was already copied at the top.
    default:
        if (vt & VT_ARRAY)
            return DISP_E_TYPEMISMATCH;
        return DISP_E_BADVARTYPE;
    }
}

} // namespace

} // namespace qz

// dest and src may be the same variable. The result is complete in out before dest is touched, so
// a failed conversion leaves dest unchanged.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt) {
    if (!dest || !src)
        return E_INVALIDARG;
    if (vt & VT_BYREF)
        return DISP_E_BADVARTYPE;
    const VARIANT s = qz::derefView(*src);
    VARIANT out;
    VariantInit(&out);
    const HRESULT hr = qz::convert(s, vt, flags, out);
    if (FAILED(hr))
        return hr;
    if (dest == src && (src->vt & VT_BYREF)) {
        // converting a reference in place replaces the reference, not the referenced value
        VariantInit(dest);
    } else {
        const HRESULT cleared = VariantClear(dest);
        if (FAILED(cleared)) {
            // dest couldn't be released, so it keeps its value and the finished result has to be
            // freed instead.
            VariantClear(&out);
            return cleared;
        }
    }
    *dest = out;
    return S_OK;
}

// The locale is ignored: text conversion uses a point as the decimal separator everywhere.
HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID, USHORT flags, VARTYPE vt) {
    return VariantChangeType(dest, src, flags, vt);
}
