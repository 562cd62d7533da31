#pragma once
// The accessors that every record class shares. An object property holds one counted reference
// to the wrapper it was given; a Variant property and a byte array hold copies of their own.
// Each accessor runs at the interface boundary, so a failure inside it reaches the caller with
// the same number, source and description.

#include "frame/LibraryName.h"
#include "qzcom/Com.h"

#include <utility>

namespace qz::records {

// get of an object property: the held object itself, with one more reference for the caller.
template <class W>
HRESULT getObject(const ComPtr<W>& held, W** result) {
    if (!result)
        return E_POINTER;
    return boundary([&] {
        *result = held.get();
        if (*result)
            (*result)->AddRef();
    });
}

// set of an object property: the new reference is taken before the old one is released, so
// setting the object already held never destroys it.
template <class W>
HRESULT setObject(ComPtr<W>& held, W* value) {
    return boundary([&] {
        ComPtr<W> next(value);
        held = std::move(next);
    });
}

// get of a Variant property: a copy (a string or an array duplicated, an object shared).
HRESULT getVariant(const Variant& held, VARIANT* result);
// let of a Variant property: a copy of the value, a by-reference Variant replaced by the value it
// refers to; the property changes only once the copy is made.
HRESULT letVariant(Variant& held, const VARIANT& value);

// get of a byte-array property: a copy, or no array when none is held.
HRESULT getBytes(const SafeArray& held, SAFEARRAY** result);
// let of a byte-array property (the array passed by reference): a copy of the caller's array.
HRESULT letBytes(SafeArray& held, SAFEARRAY* const* value);

} // namespace qz::records
