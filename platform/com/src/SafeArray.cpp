/*
 * Implements the SAFEARRAY functions over one heap layout, and on top of them a wrapper class that
 * turns failures into exceptions. Creation goes through allocate; indexed access turns indices
 * into a flat index with offsetOf and that into an address with elementAt. The array owns its
 * elements: copyElement makes an independent value and clearElements releases old ones. While the
 * shared count cLocks is above zero, destroying, resizing and putting elements are refused.
 */
#include "qzcom/SafeArray.h"

#include "Variables.h"
#include "qzcom/ErrorInfo.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Bytes per element, from the cases that the included table expands to. Zero marks a type that
// cannot be an element, and allocate refuses it.
ULONG elementSize(VARTYPE vt) {
    switch (vt) {
#define QZ_AUTOMATION_TYPE(code, CppType, member, byRefMember, listingName)                                  \
    case code:                                                                                               \
        return sizeof(CppType);
#define QZ_STATUS_TYPE(code, CppType, member, byRefMember, listingName) // no arrays of status codes
#include "qzcom/AutomationTypes.def"
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

// Zero as soon as one dimension is empty; pvData is then null, so there is no element to touch.
std::size_t elementCount(const SAFEARRAY* psa) {
    std::size_t n = 1;
    for (USHORT d = 0; d < psa->cDims; ++d)
        n *= psa->rgsabound[d].cElements;
    return n;
}

unsigned char* elementAt(SAFEARRAY* psa, std::size_t index) {
    return static_cast<unsigned char*>(psa->pvData) + index * psa->cbElements;
}

// Offset of an element from its indices (dimension 1 varies fastest); false when out of bounds.
bool offsetOf(const SAFEARRAY* psa, const LONG* indices, std::size_t& index) {
    index = 0;
    std::size_t stride = 1;
    for (USHORT d = 0; d < psa->cDims; ++d) {
        const SAFEARRAYBOUND& b = psa->rgsabound[d];
        // Widened first, because the difference of two LONG values can overflow: index 2147483647
        // with lower bound -1 gives 2147483648.
        const long long rel = static_cast<long long>(indices[d]) - b.lLbound;
        if (rel < 0 || rel >= static_cast<long long>(b.cElements))
            return false;
        // With 3 elements from 1 and 4 elements from 0, indices (2, 3) give 1 * 1 + 3 * 3 = 10,
        // within the flat range 0 to 11.
        index += static_cast<std::size_t>(rel) * stride;
        stride *= b.cElements;
    }
    return true;
}

// Releases the half-open range [from, to) and zeroes it. Zero bytes stand for a null pointer or a
// VT_EMPTY variant, so an element cleared here can be released again without harm.
void clearElements(SAFEARRAY* psa, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        unsigned char* e = elementAt(psa, i);
        qz::detail::releaseVariable(psa->vt, e);
        std::memset(e, 0, psa->cbElements);
    }
}

// Copies one element value into storage that holds nothing.
HRESULT copyElement(VARTYPE vt, const void* from, void* to) {
    switch (vt) {
    case VT_BSTR: {
        BSTR s;
        std::memcpy(&s, from, sizeof s);
        // The explicit length keeps null characters inside the string; a null string stays null
        // and is not taken for a failed allocation.
        BSTR c = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
        if (s && !c)
            return E_OUTOFMEMORY;
        std::memcpy(to, &c, sizeof c);
        return S_OK;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        IUnknown* p;
        std::memcpy(&p, from, sizeof p);
        if (p)
            p->AddRef();
        std::memcpy(to, &p, sizeof p);
        return S_OK;
    }
    case VT_VARIANT: {
        auto* v = static_cast<VARIANT*>(to);
        // VariantCopy clears its destination first, so the raw storage must be a valid empty
        // variant by then.
        VariantInit(v);
        return VariantCopy(v, static_cast<const VARIANT*>(from));
    }
    default:
        std::memcpy(to, from, elementSize(vt));
        return S_OK;
    }
}

SAFEARRAY* allocate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* bounds) {
    const ULONG size = elementSize(vt);
    if (size == 0 || cDims == 0 || !bounds || cDims > 60)
        return nullptr;
    std::size_t count = 1;
    for (UINT d = 0; d < cDims; ++d) {
        // Dividing the limit by 64 leaves room to multiply the count by an element size of up to
        // 64 bytes. Testing for an empty dimension first avoids a division by zero.
        if (bounds[d].cElements && count > std::numeric_limits<std::size_t>::max() / 64 / bounds[d].cElements)
            return nullptr;
        count *= bounds[d].cElements;
    }
    // The bounds lie right behind the header in one block, so one free releases both; calloc
    // leaves cLocks and pvData at zero.
    auto* psa = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY) + cDims * sizeof(SAFEARRAYBOUND)));
    if (!psa)
        return nullptr;
    psa->cDims = static_cast<USHORT>(cDims);
    psa->vt = vt;
    psa->cbElements = size;
    psa->rgsabound = reinterpret_cast<SAFEARRAYBOUND*>(psa + 1);
    std::memcpy(psa->rgsabound, bounds, cDims * sizeof(SAFEARRAYBOUND));
    if (count) {
        psa->pvData = std::calloc(count, size);
        if (!psa->pvData) {
            std::free(psa);
            return nullptr;
        }
    }
    if (vt == VT_VARIANT)
        for (std::size_t i = 0; i < count; ++i)
            VariantInit(reinterpret_cast<VARIANT*>(elementAt(psa, i)));
    return psa;
}

} // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* bounds) {
    return allocate(vt, cDims, bounds);
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count) {
    const SAFEARRAYBOUND b{count, lowerBound};
    return allocate(vt, 1, &b);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
    if (!psa)
        return S_OK;
    if (psa->cLocks)
        return DISP_E_ARRAYISLOCKED;
    if (psa->pvData)
        clearElements(psa, 0, elementCount(psa));
    std::free(psa->pvData);
    std::free(psa);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) {
    return psa ? psa->cDims : 0;
}
UINT SafeArrayGetElemsize(SAFEARRAY* psa) {
    return psa ? psa->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* vt) {
    if (!psa || !vt)
        return E_INVALIDARG;
    *vt = psa->vt;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* bound) {
    if (!psa || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > psa->cDims)
        return DISP_E_BADINDEX;
    *bound = psa->rgsabound[dim - 1].lLbound;
    return S_OK;
}

// An empty dimension yields one less than its lower bound: lower bound 0 with 0 elements gives -1.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* bound) {
    if (!psa || !bound)
        return E_INVALIDARG;
    if (dim < 1 || dim > psa->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = psa->rgsabound[dim - 1];
    *bound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

// The caller receives its own copy and must release it; what pv pointed at before is overwritten
// without being released.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* indices, void* pv) {
    if (!psa || !indices || !pv)
        return E_INVALIDARG;
    std::size_t index;
    if (!offsetOf(psa, indices, index))
        return DISP_E_BADINDEX;
    return copyElement(psa->vt, elementAt(psa, index), pv);
}

// For strings and objects pv is the BSTR or interface pointer itself and may be null; for other
// types it is the address of the value.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* indices, void* pv) {
    if (!psa || !indices)
        return E_INVALIDARG;
    std::size_t index;
    if (!offsetOf(psa, indices, index))
        return DISP_E_BADINDEX;
    if (psa->cLocks)
        return DISP_E_ARRAYISLOCKED;
    // Copy first, so that a failed copy leaves the element as it was.
    alignas(VARIANT) unsigned char fresh[sizeof(VARIANT)] = {};
    HRESULT hr;
    if (psa->vt == VT_BSTR || psa->vt == VT_DISPATCH || psa->vt == VT_UNKNOWN)
        hr = copyElement(psa->vt, &pv, fresh); // the pointer itself is the value
    else if (!pv)
        return E_INVALIDARG;
    else
        hr = copyElement(psa->vt, pv, fresh);
    if (FAILED(hr))
        return hr;
    // The new value is already copied, so this is harmless even when pv is the very string or
    // object being released. Ownership then passes from fresh to the element.
    clearElements(psa, index, index + 1);
    std::memcpy(elementAt(psa, index), fresh, psa->cbElements);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!psa)
        return S_OK;
    SAFEARRAY* copy = allocate(psa->vt, psa->cDims, psa->rgsabound);
    if (!copy)
        return E_OUTOFMEMORY;
    const std::size_t n = elementCount(psa);
    for (std::size_t i = 0; i < n; ++i) {
        if (psa->vt == VT_VARIANT)
            VariantClear(reinterpret_cast<VARIANT*>(elementAt(copy, i)));
        const HRESULT hr = copyElement(psa->vt, elementAt(psa, i), elementAt(copy, i));
        if (FAILED(hr)) {
            // Elements not reached yet are still zero or empty, so the half-filled copy can be
            // destroyed like a complete one.
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *out = copy;
    return S_OK;
}

// Locks nest: each one needs its own unlock before the array can be resized or destroyed.
HRESULT SafeArrayLock(SAFEARRAY* psa) {
    if (!psa)
        return E_INVALIDARG;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks == 0)
        return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

// Takes a lock along with the pointer, so that SafeArrayRedim cannot move the block while it is in
// use. The pointer is null for an array without elements.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data) {
    if (!psa || !data)
        return E_INVALIDARG;
    ++psa->cLocks;
    *data = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) {
    return SafeArrayUnlock(psa);
}

// Resizes the last dimension, the one that varies slowest, so the elements kept stay at their flat
// index. From 3 by 4 to 3 by 2, inner is 3 and the count falls from 12 to 6: elements 6 to 11 are
// released and 0 to 5 remain.
HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* lastBound) {
    if (!psa || !lastBound)
        return E_INVALIDARG;
    if (psa->cLocks)
        return DISP_E_ARRAYISLOCKED;
    const std::size_t oldCount = elementCount(psa);
    SAFEARRAYBOUND& last = psa->rgsabound[psa->cDims - 1];
    std::size_t inner = 1;
    for (USHORT d = 0; d + 1 < psa->cDims; ++d)
        inner *= psa->rgsabound[d].cElements;
    const std::size_t newCount = inner * lastBound->cElements;
    // Must come before realloc, which would drop the bytes and with them the pointers they own.
    if (newCount < oldCount)
        clearElements(psa, newCount, oldCount);
    // A failed realloc leaves the old block allocated, so pvData and the bound are not replaced
    // until it has succeeded. Zero elements are handled apart, by free.
    void* data = newCount ? std::realloc(psa->pvData, newCount * psa->cbElements) : nullptr;
    if (newCount && !data)
        return E_OUTOFMEMORY;
    if (!newCount)
        std::free(psa->pvData);
    psa->pvData = data;
    if (newCount > oldCount) {
        // realloc leaves the added bytes undefined, and a later release would follow them as
        // pointers.
        std::memset(elementAt(psa, oldCount), 0, (newCount - oldCount) * psa->cbElements);
        if (psa->vt == VT_VARIANT)
            for (std::size_t i = oldCount; i < newCount; ++i)
                VariantInit(reinterpret_cast<VARIANT*>(elementAt(psa, i)));
    }
    last = *lastBound;
    return S_OK;
}

namespace qz {

SafeArray SafeArray::vector(VARTYPE vt, LONG lowerBound, ULONG count) {
    SAFEARRAY* p = SafeArrayCreateVector(vt, lowerBound, count);
    if (!p)
        throw std::bad_alloc();
    return attach(p);
}

SafeArray SafeArray::bytes(std::span<const std::uint8_t> data, LONG lowerBound) {
    SafeArray a = vector(VT_UI1, lowerBound, static_cast<ULONG>(data.size()));
    if (!data.empty())
        std::memcpy(a.p_->pvData, data.data(), data.size());
    return a;
}

SafeArray SafeArray::copyOf(SAFEARRAY* psa) {
    SAFEARRAY* copy = nullptr;
    if (FAILED(SafeArrayCopy(psa, &copy)))
        throw std::bad_alloc();
    return attach(copy);
}

void SafeArray::reset() {
    if (p_) {
        SafeArrayDestroy(p_);
        p_ = nullptr;
    }
}

LONG SafeArray::lowerBound(UINT dim) const {
    LONG b = 0;
    if (FAILED(SafeArrayGetLBound(p_, dim, &b)))
        throw RuntimeError(err::SubscriptOutOfRange, u"", errorText(err::SubscriptOutOfRange));
    return b;
}

LONG SafeArray::upperBound(UINT dim) const {
    LONG b = 0;
    if (FAILED(SafeArrayGetUBound(p_, dim, &b)))
        throw RuntimeError(err::SubscriptOutOfRange, u"", errorText(err::SubscriptOutOfRange));
    return b;
}

ULONG SafeArray::count() const {
    return p_ ? static_cast<ULONG>(elementCount(p_)) : 0;
}

Variant SafeArray::at(LONG index) const {
    if (!p_ || p_->cDims != 1)
        throw RuntimeError(err::SubscriptOutOfRange, u"", errorText(err::SubscriptOutOfRange));
    std::size_t offset;
    if (!offsetOf(p_, &index, offset))
        throw RuntimeError(err::SubscriptOutOfRange, u"", errorText(err::SubscriptOutOfRange));
    VARIANT view;
    VariantInit(&view);
    const unsigned char* e = elementAt(p_, offset);
    if (p_->vt == VT_VARIANT)
        return Variant(*reinterpret_cast<const VARIANT*>(e));
    // view borrows the element's pointer and is never cleared, because the array still owns it.
    // The union members share one address, so copying cbElements bytes to llVal fills the member
    // that fits vt.
    view.vt = p_->vt;
    std::memcpy(&view.llVal, e, p_->cbElements);
    return Variant(view); // copies the string / adds a reference
}

// Converts the value to the element type first, unless the elements are variants. converted must
// live until SafeArrayPutElement returns, because raw borrows its string or object.
void SafeArray::put(LONG index, const Variant& value) {
    if (!p_ || p_->cDims != 1)
        throw RuntimeError(err::SubscriptOutOfRange, u"", errorText(err::SubscriptOutOfRange));
    Variant converted;
    const Variant* v = &value;
    if (p_->vt != VT_VARIANT) {
        const HRESULT hr = VariantChangeType(converted.get(), value.get(), 0, p_->vt);
        if (FAILED(hr))
            throw RuntimeError(err::TypeMismatch, u"", errorText(err::TypeMismatch));
        v = &converted;
    }
    HRESULT hr;
    VARIANT raw = v->raw();
    switch (p_->vt) {
    case VT_VARIANT:
        hr = SafeArrayPutElement(p_, &index, &raw);
        break;
    case VT_BSTR:
        hr = SafeArrayPutElement(p_, &index, raw.bstrVal);
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        hr = SafeArrayPutElement(p_, &index, raw.punkVal);
        break;
    default:
        hr = SafeArrayPutElement(p_, &index, &raw.llVal);
        break;
    }
    if (hr == DISP_E_BADINDEX)
        throw RuntimeError(err::SubscriptOutOfRange, u"", errorText(err::SubscriptOutOfRange));
    if (hr == E_OUTOFMEMORY)
        throw std::bad_alloc();
    check(hr);
}

// Anything but an array of VT_UI1 gives an empty vector. Several dimensions come out flat, in
// storage order.
std::vector<std::uint8_t> SafeArray::toBytes() const {
    if (!p_ || p_->vt != VT_UI1)
        return {};
    const auto* data = static_cast<const std::uint8_t*>(p_->pvData);
    return std::vector<std::uint8_t>(data, data + elementCount(p_));
}

} // namespace qz
