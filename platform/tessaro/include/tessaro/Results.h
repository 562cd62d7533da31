#pragma once
// The objects the framework hands out: the port definition (opaque: read by the configuration
// reader, given to the gate's initialise), the error detail of a service fault (put into the
// logger's ObjErr before the 50011 event) and the resource report (the reply of testResources).

#include "qzcom/Members.h"
#include "tessaro/Identities.h"
#include "tessaro/Wrappers.h"

struct _PortDefinition : IDispatch {
    QZ_INTERFACE(_PortDefinition, "{61DAE81E-27C9-41A7-AFEC-1BBA7BB6F83C}")
    // The service address, any password in it shown as "***".
    virtual HRESULT get_Address(BSTR* result) = 0; // 1

    static const qz::InterfaceDesc& describe();
};

struct _ErrorDetail : IDispatch {
    QZ_INTERFACE(_ErrorDetail, "{29E52CF2-F8A4-4662-8FDA-31E4CC87D0B6}")
    // The fault's text as the service gave it; the default member.
    virtual HRESULT get_Message(BSTR* result) = 0; // 0

    static const qz::InterfaceDesc& describe();
};

// Filled by the gate from the reply, like any reply object: object properties by set, the
// Variant property by let. A new report holds two empty references and an Empty Details.
struct _ResourceReport : IDispatch {
    QZ_INTERFACE(_ResourceReport, "{20627D26-4B23-4FAE-A4B7-28F77EC6C464}")
    virtual HRESULT get_Status(wrappedLong** result) = 0;         // 1: 0 when every resource is available
    virtual HRESULT putref_Status(wrappedLong* value) = 0;        // 1
    virtual HRESULT get_Description(wrappedString** result) = 0;  // 2: the service's summary
    virtual HRESULT putref_Description(wrappedString* value) = 0; // 2
    virtual HRESULT get_Details(VARIANT* result) = 0;             // 3: per resource, as the service gives it
    virtual HRESULT put_Details(VARIANT value) = 0;               // 3

    static const qz::InterfaceDesc& describe();
};

inline const qz::InterfaceDesc& _PortDefinition::describe() {
    static const qz::InterfaceDesc desc =
        qz::describeInterface<_PortDefinition>({qz::propGet<&_PortDefinition::get_Address>(u"Address", 1)},
                                               qz::InterfaceOptions().fromLibrary(u"Tessaro"));
    return desc;
}

inline const qz::InterfaceDesc& _ErrorDetail::describe() {
    static const qz::InterfaceDesc desc =
        qz::describeInterface<_ErrorDetail>({qz::propGet<&_ErrorDetail::get_Message>(u"Message", 0)},
                                            qz::InterfaceOptions().fromLibrary(u"Tessaro"));
    return desc;
}

inline const qz::InterfaceDesc& _ResourceReport::describe() {
    using R = _ResourceReport;
    using qz::param;
    static const qz::InterfaceDesc desc = qz::describeInterface<R>(
        {
            qz::propGet<&R::get_Status>(u"Status", 1),
            qz::propPutRef<&R::putref_Status>(u"Status", 1, param(u"value")),
            qz::propGet<&R::get_Description>(u"Description", 2),
            qz::propPutRef<&R::putref_Description>(u"Description", 2, param(u"value")),
            qz::propGet<&R::get_Details>(u"Details", 3),
            qz::propPut<&R::put_Details>(u"Details", 3, param(u"value")),
        },
        qz::InterfaceOptions().fromLibrary(u"Tessaro"));
    return desc;
}
