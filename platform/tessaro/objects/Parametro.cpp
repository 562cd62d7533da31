/*
 * Holds a parameter's fields as members and exchanges copies with callers, so neither side changes
 * the other's data afterwards.
 */
#include "Parametro.h"

namespace qz::tessaro {

HRESULT Parametro::get_TypeName(BSTR* result) {
    return getTextProperty(typeName_, result);
}
HRESULT Parametro::put_TypeName(BSTR value) {
    return letTextProperty(typeName_, value);
}
HRESULT Parametro::get_WireName(BSTR* result) {
    return getTextProperty(wireName_, result);
}
HRESULT Parametro::put_WireName(BSTR value) {
    return letTextProperty(wireName_, value);
}
HRESULT Parametro::get_AuxText(BSTR* result) {
    return getTextProperty(auxText_, result);
}
HRESULT Parametro::put_AuxText(BSTR value) {
    return letTextProperty(auxText_, value);
}

HRESULT Parametro::get_Value(VARIANT* result) {
    if (!result)
        return E_POINTER;
    // VariantCopy clears its destination first, so the caller's possibly uninitialised memory must
    // be made empty.
    VariantInit(result);
    return VariantCopy(result, value_.get());
}

HRESULT Parametro::put_Value(VARIANT value) {
    // Copying into a local first keeps the old value when the copy fails. VariantCopyInd also
    // follows a by-reference argument, so no pointer to the caller's variable is stored.
    Variant copy;
    const HRESULT hr = VariantCopyInd(copy.get(), &value);
    if (SUCCEEDED(hr))
        value_ = std::move(copy);
    return hr;
}

HRESULT Parametro::get_AuxNumber(LONG* result) {
    if (!result)
        return E_POINTER;
    *result = auxNumber_;
    return S_OK;
}

HRESULT Parametro::put_AuxNumber(LONG value) {
    auxNumber_ = value;
    return S_OK;
}

} // namespace qz::tessaro
