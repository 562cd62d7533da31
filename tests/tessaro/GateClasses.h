/*
 * Gives the gate tests two COM classes that hold data, so that objects can be sent to the service
 * and built again from its replies. Each class passes its property calls on to the give and keep
 * overloads, which settle in one place who owns what crosses the interface. The fields are public,
 * so a test can fill a record directly instead of going through the setters.
 */
#pragma once
// Stand-ins for the main library's classes, compiled into the test program: a record and the
// response envelope, registered under the ProgIDs the gate creates ("QZ_VORTAK.TestRecord",
// "QZ_VORTAK.VortakResponse"). The runtime finds them among the loaded modules, so no store
// entry is needed.

#include "qzcom/Object.h"
#include "tessaro/Wrappers.h"

// Callers compiled against this interface depend on the order of the virtual methods, because it
// is the order of the vtable slots.
struct _TestRecord : IDispatch {
    QZ_INTERFACE(_TestRecord, "{60EA67E4-D5E5-4127-A1F5-CB422ECB9563}")
    virtual HRESULT get_codice(wrappedString** result) = 0;
    virtual HRESULT putref_codice(wrappedString* value) = 0;
    virtual HRESULT get_eta(wrappedLong** result) = 0;
    virtual HRESULT putref_eta(wrappedLong* value) = 0;
    virtual HRESULT get_peso(wrappedDouble** result) = 0;
    virtual HRESULT putref_peso(wrappedDouble* value) = 0;
    virtual HRESULT get_password(wrappedString** result) = 0;
    virtual HRESULT putref_password(wrappedString* value) = 0;
    virtual HRESULT get_allegato(VARIANT* result) = 0;
    virtual HRESULT put_allegato(VARIANT value) = 0;

    static const qz::InterfaceDesc& describe();
};

struct _TestResponse : IDispatch {
    QZ_INTERFACE(_TestResponse, "{3ED84DDA-2130-42E6-B152-3B37F157FC96}")
    virtual HRESULT get_ErrorCode(wrappedLong** result) = 0;
    virtual HRESULT putref_ErrorCode(wrappedLong* value) = 0;
    virtual HRESULT get_ErrorDescr(wrappedString** result) = 0;
    virtual HRESULT putref_ErrorDescr(wrappedString* value) = 0;
    virtual HRESULT get_Result(VARIANT* result) = 0;
    virtual HRESULT put_Result(VARIANT value) = 0;

    static const qz::InterfaceDesc& describe();
};

namespace qz::tessaro::test {

// What a record holds: a counted reference per object property, a copy per Variant property.
template <class I>
HRESULT give(const ComPtr<I>& held, I** result) {
    *result = held.get();
    // The caller has to release what it receives, so the count goes up here. A property that was
    // never set gives S_OK with a null pointer.
    if (*result)
        (*result)->AddRef();
    return S_OK;
}
template <class I>
HRESULT keep(ComPtr<I>& held, I* value) {
    // A null value empties the property.
    held = ComPtr<I>(value);
    return S_OK;
}
inline HRESULT give(const Variant& held, VARIANT* result) {
    // VariantCopy clears its destination first, so an uninitialised result would make it free
    // whatever the stray bytes seem to point to.
    VariantInit(result);
    return VariantCopy(result, held.get());
}
inline HRESULT keep(Variant& held, const VARIANT& value) {
    Variant copy;
    // Follows a by-reference VARIANT to its value, so the property does not depend on the caller's
    // variable. Copying into a temporary first leaves the held value as it was when the copy
    // fails.
    const HRESULT hr = VariantCopyInd(copy.get(), &value);
    if (SUCCEEDED(hr))
        held = std::move(copy);
    return hr;
}

class TestRecord : public Object<TestRecord, _TestRecord> {
public:
    HRESULT get_codice(wrappedString** r) override { return give(codice, r); }
    HRESULT putref_codice(wrappedString* v) override { return keep(codice, v); }
    HRESULT get_eta(wrappedLong** r) override { return give(eta, r); }
    HRESULT putref_eta(wrappedLong* v) override { return keep(eta, v); }
    HRESULT get_peso(wrappedDouble** r) override { return give(peso, r); }
    HRESULT putref_peso(wrappedDouble* v) override { return keep(peso, v); }
    HRESULT get_password(wrappedString** r) override { return give(password, r); }
    HRESULT putref_password(wrappedString* v) override { return keep(password, v); }
    HRESULT get_allegato(VARIANT* r) override { return give(allegato, r); }
    // The argument still belongs to the caller, which is why keep copies it and does not take it
    // over.
    HRESULT put_allegato(VARIANT v) override { return keep(allegato, v); }

    ComPtr<wrappedString> codice;
    ComPtr<wrappedLong> eta;
    ComPtr<wrappedDouble> peso;
    ComPtr<wrappedString> password;
    Variant allegato;
};

class TestResponse : public Object<TestResponse, _TestResponse> {
public:
    HRESULT get_ErrorCode(wrappedLong** r) override { return give(errorCode, r); }
    HRESULT putref_ErrorCode(wrappedLong* v) override { return keep(errorCode, v); }
    HRESULT get_ErrorDescr(wrappedString** r) override { return give(errorDescr, r); }
    HRESULT putref_ErrorDescr(wrappedString* v) override { return keep(errorDescr, v); }
    HRESULT get_Result(VARIANT* r) override { return give(result, r); }
    HRESULT put_Result(VARIANT v) override { return keep(result, v); }

    ComPtr<wrappedLong> errorCode;
    ComPtr<wrappedString> errorDescr;
    Variant result;
};

} // namespace qz::tessaro::test
