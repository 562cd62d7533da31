#pragma once
// The platform's Collection object: an ordered list of Variants, each with an optional
// unique key (case ignored). Items are numbered from 1. A bad index or key is runtime
// error 5 "Invalid procedure call or argument", a key already in use error 457.

#include "qzcom/Module.h"

struct _Collection : IDispatch {
    QZ_INTERFACE(_Collection, "{61CEF35B-0147-48CC-9BAD-E95428E6E9CF}")
    // Index: a number (position from 1) or a text (key). Item is the default member.
    virtual HRESULT Item(VARIANT* Index, VARIANT* result) = 0;
    // Key, Before and After are optional; Before/After name an existing item by index or key.
    virtual HRESULT Add(VARIANT* Item, VARIANT* Key, VARIANT* Before, VARIANT* After) = 0;
    virtual HRESULT Count(LONG* result) = 0;
    virtual HRESULT Remove(VARIANT* Index) = 0;
    // An IEnumVARIANT over the items as they are when it is made.
    virtual HRESULT _NewEnum(IUnknown** result) = 0;
    static const qz::InterfaceDesc& describe();
};

inline constexpr CLSID CLSID_Collection = qz::guid("{77F666F3-83AF-470F-AA3B-F284381BF306}");

namespace qz {

// A new, empty Collection (also creatable by ProgID "qzcom.Collection").
ComPtr<_Collection> createCollection();

// C++ conveniences over the interface; failures raise RuntimeError.
void collectionAdd(_Collection* c, const Variant& item, std::u16string_view key = {});
Variant collectionItem(_Collection* c, const Variant& index);
LONG collectionCount(_Collection* c);

} // namespace qz

inline const qz::InterfaceDesc& _Collection::describe() {
    static const qz::InterfaceDesc d = qz::describeInterface<_Collection>(
        {
            qz::method<&_Collection::Item>(u"Item", 0x0, qz::param(u"Index")),
            qz::method<&_Collection::Add>(u"Add", 0x1, qz::param(u"Item"), qz::param(u"Key", qz::Optional),
                                          qz::param(u"Before", qz::Optional),
                                          qz::param(u"After", qz::Optional)),
            qz::method<&_Collection::Count>(u"Count", 0x2),
            qz::method<&_Collection::Remove>(u"Remove", 0x3, qz::param(u"Index")),
            qz::method<&_Collection::_NewEnum>(u"_NewEnum", DISPID_NEWENUM),
        },
        qz::InterfaceOptions().withFlags(qz::TypeFlags::Dual | qz::TypeFlags::NonExtensible |
                                         qz::TypeFlags::OleAutomation | qz::TypeFlags::Dispatchable));
    return d;
}
