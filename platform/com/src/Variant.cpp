/*
 * Implements the VARIANT primitives (init, clear, copy, copy through a reference) and the Variant
 * class that wraps one. Copies go through copyValue, which duplicates what a value owns, and a
 * destination is cleared only once its copy exists, so a failed copy leaves it as it was.
 * References own nothing: clearing one frees nothing, and derefView reads through it without
 * taking a share. The from... functions build owned values, and the refTo overloads point at a
 * variable of the caller's. The to... conversions for strings, numbers and Booleans run through
 * converted, which turns a failure code into a RuntimeError.
 */
#include "qzcom/Variant.h"

#include "Variables.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/Interfaces.h"
#include "qzcom/SafeArray.h"

namespace {

// A value held bit for bit, with nothing to free or share: the numbers and the status code of
// AutomationTypes.def, and the codes that have no member here.
bool plainScalar(VARTYPE vt) {
    // The table include expands into further case labels, so a code listed by hand must not also
    // be a number or status row: duplicate labels do not compile.
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_R4:
    case VT_CY:
    case VT_DATE:
    case VT_I1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
#define QZ_NUMBER_TYPE(code, CppType, member, byRefMember, listingName) case code:
#define QZ_STATUS_TYPE(code, CppType, member, byRefMember, listingName) case code:
#include "qzcom/AutomationTypes.def"
        return true;
    default:
        return false;
    }
}

// Whether VariantClear can handle the type. A reference or an array passes whatever its base type,
// because clearing one does not depend on that type here.
bool knownType(VARTYPE vt) {
    if ((vt & VT_BYREF) || (vt & VT_ARRAY) || vt == VT_RECORD || plainScalar(vt))
        return true;
    switch (vt) {
#define QZ_STRING_TYPE(code, CppType, member, byRefMember, listingName) case code:
#define QZ_OBJECT_TYPE(code, CppType, member, byRefMember, listingName) case code:
#include "qzcom/AutomationTypes.def"
        return true;
    default:
        return false;
    }
}

// Copies src's value into dest (which holds nothing yet).
HRESULT copyValue(VARIANT& dest, const VARIANT& src) {
    // Start from a bitwise copy, which is complete for scalars and references. The branches below
    // then replace or add a reference to whatever the value owns; until they do, dest shares src's
    // pointers and must not be cleared.
    dest = src;
    const VARTYPE vt = src.vt;
    if (vt & VT_BYREF)
        return S_OK;
    if (vt & VT_ARRAY) {
        // The shared pointer is dropped first, so a null array copies as a null array of the same
        // type.
        dest.parray = nullptr;
        const HRESULT hr = src.parray ? SafeArrayCopy(src.parray, &dest.parray) : S_OK;
        if (FAILED(hr))
            VariantInit(&dest);
        return hr;
    }
    switch (vt) {
    case VT_BSTR:
        if (src.bstrVal) {
            // Copying by length keeps null characters inside the string. A null BSTR stays null
            // instead of becoming an allocated empty string.
            dest.bstrVal = SysAllocStringLen(src.bstrVal, SysStringLen(src.bstrVal));
            if (!dest.bstrVal) {
                VariantInit(&dest);
                return E_OUTOFMEMORY;
            }
        }
        return S_OK;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        // One branch serves both types: IDispatch derives from IUnknown, and the two pointers
        // share their storage in the union.
        if (src.punkVal)
            src.punkVal->AddRef();
        return S_OK;
    case VT_RECORD: {
        dest.record.pvRecord = nullptr;
        // Only the record info knows how to copy a record, so data without it is refused, while a
        // record with both pointers null copies as it is.
        if (!src.record.pRecInfo)
            return src.record.pvRecord ? E_INVALIDARG : S_OK;
        if (src.record.pvRecord) {
            const HRESULT hr =
                src.record.pRecInfo->RecordCreateCopy(src.record.pvRecord, &dest.record.pvRecord);
            if (FAILED(hr)) {
                VariantInit(&dest);
                return hr;
            }
        }
        // Taken only after the record has been copied, so the failure path above has no reference
        // to give back.
        src.record.pRecInfo->AddRef();
        return S_OK;
    }
    default:
        if (plainScalar(vt))
            return S_OK;
        VariantInit(&dest);
        return DISP_E_BADVARTYPE;
    }
}

// Null is tested before hr, so any failed conversion of a Null reports InvalidUseOfNull. Otherwise
// DISP_E_OVERFLOW becomes Overflow, E_OUTOFMEMORY becomes OutOfMemory, and every other code
// becomes TypeMismatch.
[[noreturn]] void raiseConversion(HRESULT hr, const VARIANT& v) {
    if (v.vt == VT_NULL)
        throw qz::RuntimeError(qz::err::InvalidUseOfNull, u"", qz::errorText(qz::err::InvalidUseOfNull));
    const std::int32_t number = hr == DISP_E_OVERFLOW ? qz::err::Overflow
                                : hr == E_OUTOFMEMORY ? qz::err::OutOfMemory
                                                      : qz::err::TypeMismatch;
    throw qz::RuntimeError(number, u"", qz::errorText(number));
}

qz::Variant converted(const VARIANT& v, VARTYPE vt, USHORT flags = 0) {
    qz::Variant out;
    const HRESULT hr = VariantChangeType(out.get(), &v, flags, vt);
    // The value is passed dereferenced, so a reference to a variable holding Null is also reported
    // as a use of Null.
    if (FAILED(hr))
        raiseConversion(hr, qz::derefView(v));
    return out;
}

} // namespace

void VariantInit(VARIANT* v) {
    if (!v)
        return;
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    // Both pointers of the record member are reset, so no stale pointer is left behind in either.
    v->record.pvRecord = nullptr;
    v->record.pRecInfo = nullptr;
}

HRESULT VariantClear(VARIANT* v) {
    if (!v)
        return E_INVALIDARG;
    const VARTYPE vt = v->vt;
    if (!knownType(vt))
        return DISP_E_BADVARTYPE;
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            // A failure here returns before VariantInit, so the VARIANT still holds its array and
            // can be cleared again later.
            const HRESULT hr = SafeArrayDestroy(v->parray);
            if (FAILED(hr))
                return hr;
        } else if (vt == VT_BSTR) {
            SysFreeString(v->bstrVal);
        } else if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
            if (v->punkVal)
                v->punkVal->Release();
        } else if (vt == VT_RECORD) {
            if (v->record.pRecInfo) {
                // The record goes before the reference to its info, since the info is what
                // destroys it.
                if (v->record.pvRecord)
                    v->record.pRecInfo->RecordDestroy(v->record.pvRecord);
                v->record.pRecInfo->Release();
            }
        }
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
    if (!dest || !src)
        return E_INVALIDARG;
    if (dest == src)
        return S_OK;
    // Built aside before dest is touched: a failed copy changes nothing, and src may even lie
    // inside something that dest owns.
    VARIANT copy;
    VariantInit(&copy);
    const HRESULT hr = copyValue(copy, *src);
    if (FAILED(hr))
        return hr;
    const HRESULT cleared = VariantClear(dest);
    if (FAILED(cleared)) {
        // dest kept its old value, so the new copy has no owner and is freed here.
        VariantClear(&copy);
        return cleared;
    }
    *dest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src) {
    if (!dest || !src)
        return E_INVALIDARG;
    if (!(src->vt & VT_BYREF))
        return VariantCopy(dest, src);
    if (!src->byref)
        return E_INVALIDARG;
    const VARIANT view = qz::derefView(*src); // taken before dest is cleared: dest may be src
    VARIANT copy;
    VariantInit(&copy);
    // Only one level is followed. A reference to a VARIANT that itself holds a reference is
    // refused with E_INVALIDARG.
    const HRESULT hr = (view.vt & VT_BYREF) ? E_INVALIDARG : copyValue(copy, view);
    if (FAILED(hr))
        return hr;
    const HRESULT cleared = VariantClear(dest);
    if (FAILED(cleared)) {
        VariantClear(&copy);
        return cleared;
    }
    *dest = copy;
    return S_OK;
}

namespace qz {

// The value behind a reference, as a shallow view that must not be cleared, since it owns nothing.
// With VT_BYREF | VT_I4 pointing at a LONG of 7, the view is VT_I4 with lVal 7. A value that is no
// reference comes back as it is, and a null reference reads as Empty.
VARIANT derefView(const VARIANT& v) {
    if (!(v.vt & VT_BYREF))
        return v;
    VARIANT d;
    VariantInit(&d);
    if (!v.byref)
        return d;
    const VARTYPE base = static_cast<VARTYPE>(v.vt & ~VT_BYREF);
    // A record's data pointer and info sit in the VARIANT itself, so dropping the flag is enough
    // and there is no variable to read.
    if (base == VT_RECORD) {
        d.vt = base;
        d.record = v.record;
        return d;
    }
    detail::viewVariable(base, v.byref, d); // d stays Empty for a type that no variable has
    return d;
}

Variant::Variant(const Variant& other)
    : Variant() {
    const HRESULT hr = VariantCopy(&v_, &other.v_);
    // Only lack of memory throws. After any other failure VariantCopy has left v_ as the default
    // constructor made it.
    if (hr == E_OUTOFMEMORY)
        throw std::bad_alloc();
}

Variant::Variant(const VARIANT& src)
    : Variant() {
    const HRESULT hr = VariantCopy(&v_, &src);
    if (hr == E_OUTOFMEMORY)
        throw std::bad_alloc();
}

Variant& Variant::operator=(const Variant& other) {
    if (this != &other) {
        // Copying first means that an exception from the copy leaves this value unchanged.
        Variant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Variant Variant::fromBool(bool value) {
    Variant v;
    v.v_.vt = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, so the C++ bool cannot be stored directly.
    v.v_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}
Variant Variant::fromInt16(SHORT value) {
    Variant v;
    v.v_.vt = VT_I2;
    v.v_.iVal = value;
    return v;
}
Variant Variant::fromInt32(LONG value) {
    Variant v;
    v.v_.vt = VT_I4;
    v.v_.lVal = value;
    return v;
}
Variant Variant::fromByte(BYTE value) {
    Variant v;
    v.v_.vt = VT_UI1;
    v.v_.bVal = value;
    return v;
}
Variant Variant::fromDouble(double value) {
    Variant v;
    v.v_.vt = VT_R8;
    v.v_.dblVal = value;
    return v;
}
Variant Variant::fromString(std::u16string_view value) {
    Variant v;
    v.v_.bstrVal = allocBstr(value);
    // Set after the allocation: should allocBstr throw, v is not yet marked as a string.
    v.v_.vt = VT_BSTR;
    return v;
}
// Adds a reference of its own, so the caller keeps its own. A null pointer is kept as a
// VT_DISPATCH holding null, which is not the same as Empty.
Variant Variant::fromObject(IDispatch* value) {
    Variant v;
    v.v_.vt = VT_DISPATCH;
    v.v_.pdispVal = value;
    if (value)
        value->AddRef();
    return v;
}
Variant Variant::fromUnknown(IUnknown* value) {
    Variant v;
    v.v_.vt = VT_UNKNOWN;
    v.v_.punkVal = value;
    if (value)
        value->AddRef();
    return v;
}
// Takes the array without copying it, and VariantClear on the result destroys it. elementType is
// the bare type: VT_I4 gives VT_ARRAY | VT_I4.
Variant Variant::fromArray(SAFEARRAY* owned, VARTYPE elementType) {
    Variant v;
    v.v_.vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
    v.v_.parray = owned;
    return v;
}
Variant Variant::null() {
    Variant v;
    v.v_.vt = VT_NULL;
    return v;
}
Variant Variant::error(SCODE code) {
    Variant v;
    v.v_.vt = VT_ERROR;
    v.v_.scode = code;
    return v;
}
// Automation's convention for an omitted optional argument: an error value with this code.
Variant Variant::missing() {
    return error(DISP_E_PARAMNOTFOUND);
}

namespace {
// Stores only the address, so target must stay alive as long as the result or any copy of it is
// used.
template <class T>
Variant refVariant(VARTYPE vt, T* target) {
    Variant v;
    v.raw().vt = static_cast<VARTYPE>(VT_BYREF | vt);
    v.raw().byref = target;
    return v;
}
} // namespace

Variant Variant::refTo(BSTR* target) {
    return refVariant(VT_BSTR, target);
}
Variant Variant::refTo(SHORT* target) {
    return refVariant(VT_I2, target);
}
Variant Variant::refTo(LONG* target) {
    return refVariant(VT_I4, target);
}
Variant Variant::refTo(double* target) {
    return refVariant(VT_R8, target);
}
Variant Variant::refTo(VARIANT_BOOL* target) {
    return refVariant(VT_BOOL, target);
}
Variant Variant::refTo(VARIANT* target) {
    return refVariant(VT_VARIANT, target);
}
Variant Variant::refTo(IDispatch** target) {
    return refVariant(VT_DISPATCH, target);
}
// Refers to the caller's array pointer, not to the array, so code that writes through it can
// replace the whole array.
Variant Variant::refTo(SAFEARRAY** target, VARTYPE elementType) {
    return refVariant(static_cast<VARTYPE>(VT_ARRAY | elementType), target);
}

// Follows a reference, and counts a null object as an object.
bool Variant::isObject() const {
    const VARTYPE vt = derefView(v_).vt;
    return vt == VT_DISPATCH || vt == VT_UNKNOWN;
}

std::u16string Variant::toString() const {
    // VARIANT_ALPHABOOL makes a Boolean come out as a word instead of as -1 or 0.
    const Variant s = converted(v_, VT_BSTR, VARIANT_ALPHABOOL);
    return std::u16string(bstrView(s.v_.bstrVal));
}
SHORT Variant::toInt16() const {
    return converted(v_, VT_I2).v_.iVal;
}
LONG Variant::toInt32() const {
    return converted(v_, VT_I4).v_.lVal;
}
double Variant::toDouble() const {
    return converted(v_, VT_R8).v_.dblVal;
}
bool Variant::toBool() const {
    return converted(v_, VT_BOOL).v_.boolVal != VARIANT_FALSE;
}

// Empty gives a null pointer, as does a null object of either type. An IUnknown must also offer
// IDispatch; without it, or for any other type, Null included, ObjectRequired is thrown.
ComPtr<IDispatch> Variant::toObject() const {
    const VARIANT d = derefView(v_);
    if (d.vt == VT_EMPTY)
        return {};
    if (d.vt == VT_DISPATCH)
        return ComPtr<IDispatch>(d.pdispVal);
    if (d.vt == VT_UNKNOWN) {
        if (!d.punkVal)
            return {};
        ComPtr<IDispatch> p = queryInterface<IDispatch>(d.punkVal);
        if (p)
            return p;
    }
    throw RuntimeError(err::ObjectRequired, u"", errorText(err::ObjectRequired));
}

} // namespace qz
