#pragma once
// _Parametro: one parameter of an invoke, and the result object of one. The caller sets, in this
// order, the type name ("Tessaro.wrappedString", a record's ProgID, ...), the wire name, the value
// (a Variant holding the object), the auxiliary text and the auxiliary number. Value reads back
// a copy of the Variant held (an object in it is shared, not copied).

#include "qzcom/Members.h"
#include "tessaro/Identities.h"

struct _Parametro : IDispatch {
    QZ_INTERFACE(_Parametro, "{1C22CF8E-936C-4C9D-86EB-D9234D851BCF}")
    virtual HRESULT get_TypeName(BSTR* result) = 0;  // 1
    virtual HRESULT put_TypeName(BSTR value) = 0;    // 1
    virtual HRESULT get_WireName(BSTR* result) = 0;  // 2
    virtual HRESULT put_WireName(BSTR value) = 0;    // 2
    virtual HRESULT get_Value(VARIANT* result) = 0;  // 3
    virtual HRESULT put_Value(VARIANT value) = 0;    // 3: a by-reference Variant is stored as its value
    virtual HRESULT get_AuxText(BSTR* result) = 0;   // 4
    virtual HRESULT put_AuxText(BSTR value) = 0;     // 4
    virtual HRESULT get_AuxNumber(LONG* result) = 0; // 5
    virtual HRESULT put_AuxNumber(LONG value) = 0;   // 5

    static const qz::InterfaceDesc& describe();
};

inline const qz::InterfaceDesc& _Parametro::describe() {
    using P = _Parametro;
    using qz::param;
    static const qz::InterfaceDesc desc = qz::describeInterface<P>(
        {
            qz::propGet<&P::get_TypeName>(u"TypeName", 1),
            qz::propPut<&P::put_TypeName>(u"TypeName", 1, param(u"value")),
            qz::propGet<&P::get_WireName>(u"WireName", 2),
            qz::propPut<&P::put_WireName>(u"WireName", 2, param(u"value")),
            qz::propGet<&P::get_Value>(u"Value", 3),
            qz::propPut<&P::put_Value>(u"Value", 3, param(u"value")),
            qz::propGet<&P::get_AuxText>(u"AuxText", 4),
            qz::propPut<&P::put_AuxText>(u"AuxText", 4, param(u"value")),
            qz::propGet<&P::get_AuxNumber>(u"AuxNumber", 5),
            qz::propPut<&P::put_AuxNumber>(u"AuxNumber", 5, param(u"value")),
        },
        qz::InterfaceOptions().fromLibrary(u"Tessaro"));
    return desc;
}
