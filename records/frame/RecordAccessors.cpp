/*
 * Moves Variants and byte arrays between a record and its caller by copying. The setters build the
 * whole copy before they assign it, so a failed copy leaves the held value as it was.
 */
#include "frame/RecordAccessors.h"

namespace qz::records {

HRESULT getVariant(const Variant& held, VARIANT* result) {
    if (!result)
        return E_POINTER;
    // Sets the result to empty without clearing it, since an out parameter may hold garbage; a
    // failed copy then still leaves a valid VARIANT.
    VariantInit(result);
    return boundary([&] {
        Variant copy;
        check(VariantCopy(copy.get(), held.get()), vortak::libraryName);
        *result = copy.release();
    });
}

HRESULT letVariant(Variant& held, const VARIANT& value) {
    return boundary([&] {
        Variant copy;
        check(VariantCopyInd(copy.get(), &value), vortak::libraryName);
        held = std::move(copy);
    });
}

HRESULT getBytes(const SafeArray& held, SAFEARRAY** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return boundary([&] { *result = SafeArray::copyOf(held.get()).release(); });
}

HRESULT letBytes(SafeArray& held, SAFEARRAY* const* value) {
    return boundary([&] {
        SAFEARRAY* given = value ? *value : nullptr;
        // A null pointer and a null array both skip the type check.
        if (given && given->vt != VT_UI1)
            throw vortak::libraryError(err::TypeMismatch);
        held = SafeArray::copyOf(given);
    });
}

} // namespace qz::records
