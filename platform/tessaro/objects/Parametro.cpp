#include "Parametro.h"

namespace qz::tessaro {

namespace {
HRESULT giveText(const std::u16string& text, BSTR* result) {
    if (!result)
        return E_POINTER;
    return boundary([&] { *result = allocBstr(text); });
}
HRESULT takeText(std::u16string& target, BSTR value) {
    return boundary([&] { target.assign(bstrView(value)); });
}
} // namespace

HRESULT Parametro::get_TypeName(BSTR* result) {
    return giveText(typeName_, result);
}
HRESULT Parametro::put_TypeName(BSTR value) {
    return takeText(typeName_, value);
}
HRESULT Parametro::get_WireName(BSTR* result) {
    return giveText(wireName_, result);
}
HRESULT Parametro::put_WireName(BSTR value) {
    return takeText(wireName_, value);
}
HRESULT Parametro::get_AuxText(BSTR* result) {
    return giveText(auxText_, result);
}
HRESULT Parametro::put_AuxText(BSTR value) {
    return takeText(auxText_, value);
}

HRESULT Parametro::get_Value(VARIANT* result) {
    if (!result)
        return E_POINTER;
    VariantInit(result);
    return VariantCopy(result, value_.get());
}

HRESULT Parametro::put_Value(VARIANT value) {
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
