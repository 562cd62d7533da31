#pragma once
// _Interface, the service interface, and _InterfaceStub, the stub's own interface: their
// members in slot order (InterfaceMembers.def, StubMembers.def), each operation with the
// signature of its row of the operation table.

#include "lumvek/LogHandler.h"
#include "operations/Operations.h"
#include "service/OperationMember.h"
#include "tessaro/Gate.h"

struct _Interface : IDispatch {
    QZ_INTERFACE(_Interface, "{A97BBA63-998D-41EC-8A8D-AF079995B38C}")
    virtual HRESULT get_CodErr(BSTR* result) = 0;
    virtual HRESULT get_DesErr(BSTR* result) = 0;
#define QZ_INTERFACE_MEMBER(member, name, dispid)                                                            \
    virtual ::qz::gateway::operation::member::Signature member = 0;
#include "operations/InterfaceMembers.def"
#undef QZ_INTERFACE_MEMBER

    static const qz::InterfaceDesc& describe();
};

struct _InterfaceStub : IDispatch {
    QZ_INTERFACE(_InterfaceStub, "{DFB74E9A-A194-44E1-A238-FD0881FCE8BA}")
    virtual HRESULT get_Interface_CodErr(BSTR* result) = 0;
    virtual HRESULT get_Interface_DesErr(BSTR* result) = 0;
    virtual HRESULT putref_PortaDelegata(_PortaDelegata* value) = 0;
    virtual HRESULT get_PortaDelegata(_PortaDelegata** result) = 0;
    virtual HRESULT get_norvelLoggerhandler_LogHandler(_LogHandler** result) = 0;
    virtual HRESULT putref_norvelLoggerhandler_LogHandler(_LogHandler* value) = 0;
#define QZ_STUB_MEMBER(member, dispid)                                                                       \
    virtual ::qz::gateway::operation::member::Signature Interface_##member = 0;
#define QZ_STUB_LOGERROR(dispid) virtual HRESULT LogError(BSTR* ProcName, BSTR* ParName, BSTR* ParValue) = 0;
#include "operations/StubMembers.def"
#undef QZ_STUB_MEMBER
#undef QZ_STUB_LOGERROR

    static const qz::InterfaceDesc& describe();
};

inline const qz::InterfaceDesc& _Interface::describe() {
    using I = _Interface;
    static const qz::InterfaceDesc desc = qz::describeInterface<I>({
        qz::propGet<&I::get_CodErr>(u"CodErr", 0x68030148),
        qz::propGet<&I::get_DesErr>(u"DesErr", 0x68030147),
#define QZ_INTERFACE_MEMBER(member, name, dispid)                                                            \
    qz::gateway::operationMember<&I::member>(u"" name, dispid,                                               \
                                             qz::gateway::operation::member::parameterNames()),
#include "operations/InterfaceMembers.def"
#undef QZ_INTERFACE_MEMBER
    });
    return desc;
}

inline const qz::InterfaceDesc& _InterfaceStub::describe() {
    using S = _InterfaceStub;
    using qz::param;
    static const qz::InterfaceDesc desc = qz::describeInterface<S>({
        qz::propGet<&S::get_Interface_CodErr>(u"Interface_CodErr", 0x68030003),
        qz::propGet<&S::get_Interface_DesErr>(u"Interface_DesErr", 0x68030002),
        qz::propPutRef<&S::putref_PortaDelegata>(u"PortaDelegata", 0x68030001),
        qz::propGet<&S::get_PortaDelegata>(u"PortaDelegata", 0x68030001),
        qz::propGet<&S::get_norvelLoggerhandler_LogHandler>(u"norvelLoggerhandler_LogHandler", 0x68030000),
        qz::propPutRef<&S::putref_norvelLoggerhandler_LogHandler>(u"norvelLoggerhandler_LogHandler",
                                                                  0x68030000),
#define QZ_STUB_MEMBER(member, dispid)                                                                       \
    qz::gateway::operationMember<&S::Interface_##member>(u"Interface_" #member, dispid,                      \
                                                         qz::gateway::operation::member::parameterNames()),
#define QZ_STUB_LOGERROR(dispid)                                                                             \
    qz::method<&S::LogError>(u"LogError", dispid, param(u"ProcName"), param(u"ParName"), param(u"ParValue")),
#include "operations/StubMembers.def"
#undef QZ_STUB_MEMBER
#undef QZ_STUB_LOGERROR
    });
    return desc;
}
