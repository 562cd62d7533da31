#pragma once
// VARIANT and its functions, DISPPARAMS, EXCEPINFO, and the RAII helper qz::Variant.
//
// Copy rules (VariantCopy): a string is duplicated, an array is copied whole into a new array,
// an object is shared with one more counted reference, a record is copied; a by-reference
// VARIANT stays a reference to the same place. VariantCopyInd replaces a by-reference VARIANT
// by a copy of the value it refers to.

#include "qzcom/Bstr.h"
#include "qzcom/ComPtr.h"
#include "qzcom/Unknown.h"

#include <string>
#include <string_view>
#include <utility>

struct SAFEARRAY;
struct IRecordInfo;

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    struct RecordRef {
        void* pvRecord;
        IRecordInfo* pRecInfo;
    };
    union {
        LONGLONG llVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        void* byref;
        RecordRef record;
    };
};

struct DISPPARAMS {
    VARIANTARG* rgvarg;        // arguments in reverse order; named ones first
    DISPID* rgdispidNamedArgs; // ids of the named arguments
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

// VariantChangeType flag: a boolean becomes "True"/"False" rather than "-1"/"0".
inline constexpr USHORT VARIANT_ALPHABOOL = 0x2;

void VariantInit(VARIANT* v);
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);
// Conversions between Empty, Null, I2, I4, UI1, R8, BOOL, BSTR, DISPATCH (through its default
// property), UNKNOWN and ERROR. Numbers use "." as decimal separator whatever the locale;
// doubles become integers rounded half to even. A text whose number is too large for a double
// ("1e400", "-1e400") is DISP_E_OVERFLOW whatever the target; one too small ("1e-400") reads as 0.
// dest may be src.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID lcid, USHORT flags, VARTYPE vt);

namespace qz {

// A VARIANT that clears itself. Layout-compatible with VARIANT.
class Variant {
public:
    Variant() { VariantInit(&v_); }
    Variant(const Variant& other);
    Variant(Variant&& other) noexcept
        : v_(other.v_) {
        VariantInit(&other.v_);
    }
    explicit Variant(const VARIANT& src); // deep copy as VariantCopy
    Variant& operator=(const Variant& other);
    Variant& operator=(Variant&& other) noexcept {
        if (this != &other) {
            VariantClear(&v_);
            v_ = other.v_;
            VariantInit(&other.v_);
        }
        return *this;
    }
    ~Variant() { VariantClear(&v_); }

    static Variant fromBool(bool value);
    static Variant fromInt16(SHORT value);
    static Variant fromInt32(LONG value);
    static Variant fromByte(BYTE value);
    static Variant fromDouble(double value);
    static Variant fromString(std::u16string_view value);
    static Variant fromObject(IDispatch* value);                     // shares the object (AddRef)
    static Variant fromUnknown(IUnknown* value);                     // shares the object (AddRef)
    static Variant fromArray(SAFEARRAY* owned, VARTYPE elementType); // takes ownership
    static Variant null();
    static Variant error(SCODE code);
    static Variant missing(); // VT_ERROR DISP_E_PARAMNOTFOUND: an optional argument left out
    // Takes ownership of a raw VARIANT's contents.
    static Variant attach(VARIANT& raw) {
        Variant v;
        v.v_ = raw;
        VariantInit(&raw);
        return v;
    }
    // By-reference forms: the Variant points at the caller's variable, which must outlive it.
    static Variant refTo(BSTR* target);
    static Variant refTo(SHORT* target);
    static Variant refTo(LONG* target);
    static Variant refTo(double* target);
    static Variant refTo(VARIANT_BOOL* target);
    static Variant refTo(VARIANT* target);
    static Variant refTo(IDispatch** target);
    static Variant refTo(SAFEARRAY** target, VARTYPE elementType);

    VARTYPE vt() const { return v_.vt; }
    bool isEmpty() const { return v_.vt == VT_EMPTY; }
    bool isNull() const { return v_.vt == VT_NULL; }
    bool isMissing() const { return v_.vt == VT_ERROR && v_.scode == DISP_E_PARAMNOTFOUND; }
    bool isObject() const;

    // Conversions as the system's code makes them; failures raise RuntimeError 13
    // "Type mismatch" (6 "Overflow" for a number out of range, 94 for Null).
    std::u16string toString() const; // booleans as "True"/"False"
    SHORT toInt16() const;
    LONG toInt32() const;
    double toDouble() const;
    bool toBool() const;
    // The object held (also through a reference), null for Empty and Nothing; any other
    // value raises 424 "Object required".
    ComPtr<IDispatch> toObject() const;

    const VARIANT& raw() const { return v_; }
    VARIANT& raw() { return v_; }
    VARIANT* get() { return &v_; }
    const VARIANT* get() const { return &v_; }
    // Clears and hands out the VARIANT for an [out] argument.
    VARIANT* out() {
        VariantClear(&v_);
        return &v_;
    }
    VARIANT release() {
        VARIANT r = v_;
        VariantInit(&v_);
        return r;
    }
    void clear() { VariantClear(&v_); }

private:
    VARIANT v_;
};

static_assert(sizeof(Variant) == sizeof(VARIANT));

// The value a by-reference VARIANT refers to, as a shallow view (no ownership); other
// VARIANTs are returned as they are.
VARIANT derefView(const VARIANT& v);

} // namespace qz
