/*
 * Reads and writes object properties through IDispatch and turns each failure into a RuntimeError.
 * A caller resolves a name with memberId, then hands the DISPID to getPropertyById or
 * putPropertyById, whose Invoke failures end in checkInvoke.
 */
#include "qzcom/DispatchProperty.h"

#include "qzcom/ErrorInfo.h"
#include "qzcom/RuntimeError.h"

#include <string>

namespace qz {

namespace {
void requireObject(IDispatch* object) {
    if (!object)
        throw RuntimeError(err::ObjectRequired, u"", errorText(err::ObjectRequired));
}
} // namespace

DISPID memberId(IDispatch* object, std::u16string_view name) {
    requireObject(object);
    // GetIDsOfNames wants a writable, terminated string, and a view promises neither, hence the
    // copy.
    std::u16string text(name);
    LPOLESTR names[] = {text.data()};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id)))
        throw RuntimeError(err::ObjectDoesntSupport, u"", errorText(err::ObjectDoesntSupport));
    return id;
}

Variant getPropertyById(IDispatch* object, DISPID id) {
    requireObject(object);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    Variant result;
    // Zeroed because checkInvoke frees its strings even when the call did not fill them.
    EXCEPINFO exception{};
    UINT argError = 0;
    const HRESULT hr =
        object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, result.get(), &exception, &argError);
    if (FAILED(hr))
        checkInvoke(hr, exception);
    return result;
}

void putPropertyById(IDispatch* object, DISPID id, const Variant& value, WORD kind) {
    requireObject(object);
    VARIANT argument = value.raw(); // a view: Invoke does not take it over
    // IDispatch expects the value of a put as an argument named DISPID_PROPERTYPUT.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{&argument, &named, 1, 1};
    EXCEPINFO exception{};
    UINT argError = 0;
    const HRESULT hr = object->Invoke(id, IID_NULL, 0, kind, &parameters, nullptr, &exception, &argError);
    if (FAILED(hr))
        checkInvoke(hr, exception);
}

} // namespace qz
