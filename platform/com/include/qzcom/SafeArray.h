#pragma once
// SAFEARRAY: an array of automation values of one type, one or more dimensions, any lower
// bounds. Elements are stored with the first dimension varying fastest. Element types:
// UI1, I2, I4, R8, BOOL, BSTR, VARIANT, DISPATCH, UNKNOWN.

#include "qzcom/Variant.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

struct SAFEARRAYBOUND {
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    VARTYPE vt;       // element type
    ULONG cbElements; // element size in bytes
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND* rgsabound; // cDims bounds, dimension 1 first
};

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count);
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* vt);
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* bound); // dim counts from 1
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* bound);
// pv receives a copy: a BSTR duplicated, a VARIANT copied, an object with one more reference.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* indices, void* pv);
// Stores a copy of pv's value: for VT_BSTR pv is the BSTR, for objects the interface pointer,
// for VT_VARIANT a VARIANT*, otherwise a pointer to the value.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* indices, void* pv);
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** out);
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
// Changes the bounds of the last dimension, keeping the elements that remain.
HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* lastBound);

namespace qz {

// Owns one SAFEARRAY.
class SafeArray {
public:
    SafeArray() = default;
    static SafeArray vector(VARTYPE vt, LONG lowerBound, ULONG count);
    static SafeArray bytes(std::span<const std::uint8_t> data, LONG lowerBound = 0);
    static SafeArray attach(SAFEARRAY* owned) {
        SafeArray a;
        a.p_ = owned;
        return a;
    }
    static SafeArray copyOf(SAFEARRAY* psa); // deep copy; null stays null
    SafeArray(const SafeArray& other)
        : SafeArray(copyOf(other.p_)) {}
    SafeArray(SafeArray&& other) noexcept
        : p_(std::exchange(other.p_, nullptr)) {}
    SafeArray& operator=(SafeArray other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~SafeArray() { reset(); }

    SAFEARRAY* get() const { return p_; }
    SAFEARRAY* release() { return std::exchange(p_, nullptr); }
    SAFEARRAY** out() {
        reset();
        return &p_;
    }
    void reset();
    explicit operator bool() const { return p_ != nullptr; }

    VARTYPE elementType() const { return p_ ? p_->vt : VARTYPE{VT_EMPTY}; }
    LONG lowerBound(UINT dim = 1) const;
    LONG upperBound(UINT dim = 1) const;
    ULONG count() const; // elements of all dimensions

    // Element of a one-dimensional array, as a Variant copy.
    Variant at(LONG index) const;
    // Stores a copy of value converted to the element type.
    void put(LONG index, const Variant& value);
    std::vector<std::uint8_t> toBytes() const; // for VT_UI1 arrays

private:
    SAFEARRAY* p_ = nullptr;
};

} // namespace qz
