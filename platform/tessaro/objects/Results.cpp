#include "Results.h"

#include "Address.h"
#include "qzcom/Text.h"

namespace qz::tessaro {

namespace {
template <class I>
HRESULT giveObject(const ComPtr<I>& held, I** result) {
    if (!result)
        return E_POINTER;
    *result = held.get();
    if (*result)
        (*result)->AddRef();
    return S_OK;
}
} // namespace

PortDefinition::PortDefinition(wire::Configuration settings)
    : settings_(std::move(settings)) {}

HRESULT PortDefinition::get_Address(BSTR* result) {
    if (!result)
        return E_POINTER;
    return boundary([&] { *result = allocBstr(fromUtf8(wire::redactedAddress(settings_.address))); });
}

HRESULT ErrorDetail::get_Message(BSTR* result) {
    return getTextProperty(message_, result);
}

HRESULT ResourceReport::get_Status(wrappedLong** result) {
    return giveObject(status_, result);
}
HRESULT ResourceReport::putref_Status(wrappedLong* value) {
    status_ = ComPtr<wrappedLong>(value);
    return S_OK;
}
HRESULT ResourceReport::get_Description(wrappedString** result) {
    return giveObject(description_, result);
}
HRESULT ResourceReport::putref_Description(wrappedString* value) {
    description_ = ComPtr<wrappedString>(value);
    return S_OK;
}

HRESULT ResourceReport::get_Details(VARIANT* result) {
    if (!result)
        return E_POINTER;
    VariantInit(result);
    return VariantCopy(result, details_.get());
}

HRESULT ResourceReport::put_Details(VARIANT value) {
    Variant copy;
    const HRESULT hr = VariantCopyInd(copy.get(), &value);
    if (SUCCEEDED(hr))
        details_ = std::move(copy);
    return hr;
}

} // namespace qz::tessaro
