#pragma once
// _Interface, the service interface, and _InterfaceStub, the stub's own interface: their
// members in slot order (InterfaceMembers.def, StubMembers.def), each operation with the
// signature of its row of the operation table. Their descriptions are in Descriptions.cpp.

#include "lumvek/LogHandler.h"
#include "operations/Operations.h"
#include "tessaro/Gate.h"

struct _Interface : IDispatch {
    QZ_INTERFACE(_Interface, "{A97BBA63-998D-41EC-8A8D-AF079995B38C}")
    virtual HRESULT get_CodErr(BSTR* result) = 0;
    virtual HRESULT get_DesErr(BSTR* result) = 0;
#define QZ_INTERFACE_MEMBER(member) virtual ::qz::gateway::operation::member::Signature member = 0;
#include "operations/InterfaceMembers.def"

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
#define QZ_STUB_MEMBER(member) virtual ::qz::gateway::operation::member::Signature Interface_##member = 0;
#define QZ_STUB_LOGERROR() virtual HRESULT LogError(BSTR* ProcName, BSTR* ParName, BSTR* ParValue) = 0;
#include "operations/StubMembers.def"

    static const qz::InterfaceDesc& describe();
};
