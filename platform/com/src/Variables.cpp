/*
 * Treats a bare address plus a VARTYPE as a typed variable that can be viewed, released or
 * overwritten. Each function tests for VT_VARIANT first, then for the VT_ARRAY flag, and leaves
 * the remaining types to a switch whose cases come from the AutomationTypes.def table. Viewing
 * borrows the content, while storing takes it over and first calls releaseVariable on what the
 * variable held.
 */
#include "Variables.h"

#include "qzcom/SafeArray.h"

namespace qz::detail {

// view borrows what the variable holds: no string is copied and no reference added, so view must
// not be cleared. On false it is left as it was.
bool viewVariable(VARTYPE vt, const void* variable, VARIANT& view) {
    if (vt == VT_VARIANT) {
        view = *static_cast<const VARIANT*>(variable);
        return true;
    }
    if (vt & VT_ARRAY) {
        view.vt = vt;
        view.parray = *static_cast<SAFEARRAY* const*>(variable);
        return true;
    }
    switch (vt) {
#define QZ_AUTOMATION_TYPE(code, CppType, member, byRefMember, listingName)                                  \
    case code:                                                                                               \
        view.vt = code;                                                                                      \
        view.member = *static_cast<CppType const*>(variable);                                                \
        return true;
#include "qzcom/AutomationTypes.def"
    default:
        return false;
    }
}

HRESULT releaseVariable(VARTYPE vt, void* variable) {
    if (vt == VT_VARIANT)
        return VariantClear(static_cast<VARIANT*>(variable));
    if (vt & VT_ARRAY) {
        // A reference, so that the null below lands in the variable itself. A locked array stays
        // in place and its error is returned.
        SAFEARRAY*& array = *static_cast<SAFEARRAY**>(variable);
        const HRESULT hr = SafeArrayDestroy(array);
        if (SUCCEEDED(hr))
            array = nullptr;
        return hr;
    }
    switch (vt) {
// Strings and objects are set to null once released, so a second release finds nothing to do.
#define QZ_STRING_TYPE(code, CppType, member, byRefMember, listingName)                                      \
    case code: {                                                                                             \
        CppType& text = *static_cast<CppType*>(variable);                                                    \
        SysFreeString(text);                                                                                 \
        text = nullptr;                                                                                      \
        return S_OK;                                                                                         \
    }
#define QZ_OBJECT_TYPE(code, CppType, member, byRefMember, listingName)                                      \
    case code: {                                                                                             \
        CppType& object = *static_cast<CppType*>(variable);                                                  \
        if (object)                                                                                          \
            object->Release();                                                                               \
        object = nullptr;                                                                                    \
        return S_OK;                                                                                         \
    }
#include "qzcom/AutomationTypes.def"
    default: // a number or a status code holds nothing to free
        return S_OK;
    }
}

// Moves value into the variable without converting it, so value must already be of type vt. It is
// then emptied by VariantInit, not VariantClear, because the variable now owns the content.
bool storeVariable(VARTYPE vt, void* variable, VARIANT& value) {
    if (vt == VT_VARIANT) {
        releaseVariable(vt, variable);
        *static_cast<VARIANT*>(variable) = value;
        VariantInit(&value);
        return true;
    }
    if (vt & VT_ARRAY) {
        releaseVariable(vt, variable);
        *static_cast<SAFEARRAY**>(variable) = value.parray;
        VariantInit(&value);
        return true;
    }
    switch (vt) {
#define QZ_AUTOMATION_TYPE(code, CppType, member, byRefMember, listingName)                                  \
    case code:                                                                                               \
        releaseVariable(vt, variable);                                                                       \
        *static_cast<CppType*>(variable) = value.member;                                                     \
        VariantInit(&value);                                                                                 \
        return true;
#include "qzcom/AutomationTypes.def"
    default:
        // value is used up on failure too, so the caller has nothing left to release on either
        // path.
        VariantClear(&value);
        return false;
    }
}

} // namespace qz::detail
