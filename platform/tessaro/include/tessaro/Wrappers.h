#pragma once
// The value wrappers: one nullable value each. A new wrapper is null. Letting Value stores the
// value and makes the wrapper non-null; letting IsNull True makes it null again (its value reads
// as the empty text or 0); letting IsNull False keeps the value it holds. Value is the default
// member (dispatch identifier 0), so a wrapper converts to its value.

#include "qzcom/Members.h"
#include "tessaro/Identities.h"

struct wrappedString : IDispatch {
    QZ_INTERFACE(wrappedString, "{00C4A6B1-9A9F-4A99-ACB0-1A35D2CB7989}")
    virtual HRESULT get_Value(BSTR* result) = 0;          // 0
    virtual HRESULT put_Value(BSTR value) = 0;            // 0
    virtual HRESULT get_IsNull(VARIANT_BOOL* result) = 0; // 1
    virtual HRESULT put_IsNull(VARIANT_BOOL value) = 0;   // 1

    static const qz::InterfaceDesc& describe();
};

struct wrappedLong : IDispatch {
    QZ_INTERFACE(wrappedLong, "{2CA7C79A-9EFE-485B-B6E0-19737CA9A5C1}")
    virtual HRESULT get_Value(LONG* result) = 0;          // 0
    virtual HRESULT put_Value(LONG value) = 0;            // 0
    virtual HRESULT get_IsNull(VARIANT_BOOL* result) = 0; // 1
    virtual HRESULT put_IsNull(VARIANT_BOOL value) = 0;   // 1

    static const qz::InterfaceDesc& describe();
};

struct wrappedDouble : IDispatch {
    QZ_INTERFACE(wrappedDouble, "{75E1C49B-B1EE-475C-93CB-820D9F613AB4}")
    virtual HRESULT get_Value(double* result) = 0;        // 0
    virtual HRESULT put_Value(double value) = 0;          // 0
    virtual HRESULT get_IsNull(VARIANT_BOOL* result) = 0; // 1
    virtual HRESULT put_IsNull(VARIANT_BOOL value) = 0;   // 1

    static const qz::InterfaceDesc& describe();
};

namespace qz::tessaro::detail {
template <class W>
const InterfaceDesc& describeWrapper() {
    static const InterfaceDesc desc = describeInterface<W>(
        {
            propGet<&W::get_Value>(u"Value", 0),
            propPut<&W::put_Value>(u"Value", 0, param(u"value")),
            propGet<&W::get_IsNull>(u"IsNull", 1),
            propPut<&W::put_IsNull>(u"IsNull", 1, param(u"value")),
        },
        InterfaceOptions().fromLibrary(u"Tessaro"));
    return desc;
}
} // namespace qz::tessaro::detail

inline const qz::InterfaceDesc& wrappedString::describe() {
    return qz::tessaro::detail::describeWrapper<wrappedString>();
}
inline const qz::InterfaceDesc& wrappedLong::describe() {
    return qz::tessaro::detail::describeWrapper<wrappedLong>();
}
inline const qz::InterfaceDesc& wrappedDouble::describe() {
    return qz::tessaro::detail::describeWrapper<wrappedDouble>();
}

static_assert(wrappedString::iid == IID_wrappedString && wrappedLong::iid == IID_wrappedLong &&
              wrappedDouble::iid == IID_wrappedDouble);
