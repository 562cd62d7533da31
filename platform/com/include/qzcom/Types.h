/*
 * Supplies the fixed-width type aliases, the GUID type and the numeric codes that interface
 * declarations, dispatch calls and VARIANTs are built from. GUID text is turned into a value by
 * parseGuid, which reports bad input as false; guid wraps it for compile time, so a malformed
 * literal stops the build. HRESULTs are signed 32-bit numbers whose top bit means failure, and the
 * helpers that build, test and split them rely on that layout. The dispatch flags, type flags and
 * array or by-reference markers are bits meant to be combined with OR.
 */
#pragma once
// The platform's scalar types, GUIDs and result codes, in the global namespace because the
// system's code speaks in these names.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using LONGLONG = std::int64_t;
using HRESULT = std::int32_t;
using SCODE = std::int32_t;
using DISPID = std::int32_t;
using MEMBERID = DISPID;
using LCID = std::uint32_t;
using VARTYPE = std::uint16_t;
using DATE = double;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
// Length-prefixed UTF-16 text; see Bstr.h.
using BSTR = OLECHAR*;

// A distinct type, so that dispatch descriptions can tell a boolean from a 16-bit integer.
enum VARIANT_BOOL : std::int16_t { VARIANT_FALSE = 0, VARIANT_TRUE = -1 };

// The fields add up to 4 + 2 + 2 + 8 = 16 bytes with no padding. Equality depends on this: a
// padding byte or a field of another size would break the bit_cast to two 64-bit halves.
struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
    // As two 64-bit halves: member by member it takes eleven comparisons, and QueryInterface makes many.
    friend constexpr bool operator==(const GUID& a, const GUID& b) {
        using Halves = std::array<std::uint64_t, 2>;
        // The halves may read as different numbers on hosts of different byte order, but both
        // sides are read the same way, so equality holds. Don't use them for ordering or storage.
        return std::bit_cast<Halves>(a) == std::bit_cast<Halves>(b);
    }
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

namespace qz {

namespace detail {
// Gives 0 to 15 for a hex digit of either case and -1 for anything else, so callers must test the
// sign before using the result.
constexpr int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace detail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional); false on any other form.
template <class Char>
constexpr bool parseGuid(std::basic_string_view<Char> text, GUID& out) {
    // 38 characters means the braced form. Both braces must be there; stripping them leaves the
    // same 36 characters as the bare form, so one loop handles both. Text with a single brace has
    // 37 characters and fails the next length test.
    if (text.size() == 38) {
        if (text.front() != Char('{') || text.back() != Char('}'))
            return false;
        text = text.substr(1, 36);
    }
    if (text.size() != 36)
        return false;
    // Bytes are collected in text order and out is filled only after the whole text has passed, so
    // a false return leaves out untouched.
    std::uint8_t bytes[16] = {};
    std::size_t k = 0;
    for (std::size_t i = 0; i < 36;) {
        // Dashes stand at fixed offsets after groups of 8, 4, 4 and 4 digits. Each group has an
        // even length, so a digit pair never straddles a dash, and the last pair starts at 34,
        // which keeps text[i + 1] inside the 36 characters.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != Char('-'))
                return false;
            ++i;
            continue;
        }
        const Char hi = text[i], lo = text[i + 1];
        // Must come before the narrowing casts: a char16_t such as 0x0141 would otherwise be cut
        // to 0x41 and pass as the digit 'A'.
        if (hi > 0x7f || lo > 0x7f)
            return false;
        const int h = detail::hexDigit(static_cast<char>(hi)), l = detail::hexDigit(static_cast<char>(lo));
        if (h < 0 || l < 0)
            return false;
        // The first digit is the high half: "C0" gives 12 * 16 + 0 = 192.
        bytes[k++] = static_cast<std::uint8_t>(h * 16 + l);
        i += 2;
    }
    // The first three fields are numbers written most significant digit first, so they are
    // assembled by shifts, which gives the same value on any host byte order. "00020400" yields
    // bytes 00 02 04 00 and Data1 = 0x00020400. Data4 is a plain byte sequence and is copied in
    // order.
    out.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                (std::uint32_t{bytes[2]} << 8) | bytes[3];
    out.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    out.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int j = 0; j < 8; ++j)
        out.Data4[j] = bytes[8 + j];
    return true;
}

// A GUID from its registry text, checked at compile time when used in a constant expression.
consteval GUID guid(const char* text) {
    GUID g{};
    // Reaching the throw during constant evaluation is a compile error, and consteval allows no
    // run-time call, so the exception can never occur in a running program.
    if (!parseGuid(std::string_view(text), g))
        throw "malformed GUID text";
    return g;
}

inline constexpr GUID nullGuid{};

} // namespace qz

// Result codes.
constexpr HRESULT MAKE_HRESULT(unsigned severity, unsigned facility, unsigned code) {
    // Severity goes to bit 31, facility to bit 16 upwards, code to the low 16 bits.
    // MAKE_HRESULT(1, 0xA, 13) is 0x800A000D. Nothing is masked, so a code above 0xFFFF would
    // spill into the facility.
    return static_cast<HRESULT>((severity << 31) | (facility << 16) | code);
}
// The severity bit is the sign bit, so S_FALSE (1) counts as success as well; comparing with S_OK
// is a stricter test.
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}
constexpr unsigned HRESULT_FACILITY(HRESULT hr) {
    // The cast to unsigned keeps the sign from being shifted in, and the 13-bit mask drops the
    // severity bit: 0x80020005 gives 0x8002, then facility 2.
    return (static_cast<std::uint32_t>(hr) >> 16) & 0x1FFF;
}
constexpr unsigned HRESULT_CODE(HRESULT hr) {
    return static_cast<std::uint32_t>(hr) & 0xFFFF;
}

inline constexpr unsigned FACILITY_CONTROL = 0xA;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT REGDB_E_READREGDB = static_cast<HRESULT>(0x80040150u);
inline constexpr HRESULT REGDB_E_WRITEREGDB = static_cast<HRESULT>(0x80040151u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8u);
inline constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9u);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
// Besides being a failure code, this is the scode a VT_ERROR VARIANT carries to mark an optional
// argument left out; Variant::isMissing tests for it.
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007u);
inline constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000Fu);
inline constexpr HRESULT DISP_E_NOTACOLLECTION = static_cast<HRESULT>(0x80020011u);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = static_cast<HRESULT>(0x8002802Bu);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

// Dispatch identifiers and Invoke flags.
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_UNKNOWN = -1;
// In a property put, the id of the named argument that carries the new value.
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_NEWENUM = -4;
inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

// Class contexts (all in process here).
inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
inline constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
// 0x17 is the three contexts above (0x7) plus bit 0x10.
inline constexpr DWORD CLSCTX_ALL = 0x17;

// Automation type codes.
enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_RECORD = 36,
    // VT_ARRAY and VT_BYREF are modifiers added to an element type, not types themselves. An array
    // of bytes is VT_ARRAY | VT_UI1 = 0x2011, and masking with VT_TYPEMASK gives back 0x11,
    // VT_UI1.
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

// Type flags of type-library entries.
namespace qz::TypeFlags {
inline constexpr std::uint32_t AppObject = 0x1;
inline constexpr std::uint32_t CanCreate = 0x2;
inline constexpr std::uint32_t PredeclId = 0x8;
inline constexpr std::uint32_t Hidden = 0x10;
inline constexpr std::uint32_t Dual = 0x40;
inline constexpr std::uint32_t NonExtensible = 0x80;
inline constexpr std::uint32_t OleAutomation = 0x100;
inline constexpr std::uint32_t Dispatchable = 0x1000;
// The usual flags of a dual automation interface: 0x11d0.
inline constexpr std::uint32_t DualInterface = Hidden | Dual | NonExtensible | OleAutomation | Dispatchable;
// A creatable class: 0x2; an application object with a predeclared instance: 0xb.
inline constexpr std::uint32_t Creatable = CanCreate;
inline constexpr std::uint32_t AppObjectClass = AppObject | CanCreate | PredeclId;
} // namespace qz::TypeFlags
