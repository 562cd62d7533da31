#pragma once
// The delegate gate, the configuration reader and norvelLoggerhandler, the interface through
// which both are given the LogHandler they report to.
//
// Reporting: after every invoke the LogHandler describes that call through WriteEvent: an
// information event with error code "0" for a call that went through, an error event with its
// number (qz::tessaro::err) for one that did not; for a service fault (50011) an _ErrorDetail is
// put into the logger's ObjErr first. readDefinition reports the same way (50001: no file).
// Neither raises for these failures; without a LogHandler they are not reported at all.

#include "lumvek/LogHandler.h"
#include "qzcom/Members.h"
#include "tessaro/Identities.h"
#include "tessaro/Parametro.h"
#include "tessaro/Results.h"

struct norvelLoggerhandler : IDispatch {
    QZ_INTERFACE(norvelLoggerhandler, "{E1DBBD87-4481-46D1-87E7-8B160F15FC40}")
    virtual HRESULT get_LogHandler(_LogHandler** result) = 0;  // 1
    virtual HRESULT putref_LogHandler(_LogHandler* value) = 0; // 1

    static const qz::InterfaceDesc& describe();
};

// Also implements norvelLoggerhandler.
struct _PortaDelegata : IDispatch {
    QZ_INTERFACE(_PortaDelegata, "{5AB522BD-B2C5-4C99-B536-0488D6E6CD59}")
    // Takes the settings of a definition that readDefinition returned; a later call replaces them.
    // A null or foreign definition fails with 50002 (raised: no remote call is involved).
    virtual HRESULT initialise(_PortDefinition* definition) = 0; // 1
    // operation: the operation name. parameters: one-dimensional array of parameter objects
    // (VT_DISPATCH or VT_VARIANT elements), lower bound 0, slot 0 left empty; sent in slot order.
    // result [in, out]: whatever it holds on entry is released; on return a new _Parametro whose
    // Value is the reply object (a VortakResponse, a ResourceReport, ...), Null or Empty (Empty when
    // the call did not go through). Failures are reported, not raised.
    virtual HRESULT invoke(BSTR* operation, SAFEARRAY** parameters, _Parametro** result) = 0; // 2

    static const qz::InterfaceDesc& describe();
};

// Also implements norvelLoggerhandler.
struct _ConfigReader : IDispatch {
    QZ_INTERFACE(_ConfigReader, "{B6D15A36-5F40-4AFE-A674-8AD21A91F818}")
    virtual HRESULT get_LogHandler(_LogHandler** result) = 0;  // 1
    virtual HRESULT putref_LogHandler(_LogHandler* value) = 0; // 1
    // path: the configuration file, as the system writes paths ("\" between names). The result is
    // null when the file is missing (50001) or invalid (50002).
    virtual HRESULT readDefinition(BSTR* path, _PortDefinition** result) = 0; // 2

    static const qz::InterfaceDesc& describe();
};

inline const qz::InterfaceDesc& norvelLoggerhandler::describe() {
    using N = norvelLoggerhandler;
    static const qz::InterfaceDesc desc = qz::describeInterface<N>(
        {
            qz::propGet<&N::get_LogHandler>(u"LogHandler", 1),
            qz::propPutRef<&N::putref_LogHandler>(u"LogHandler", 1, qz::param(u"value")),
        },
        qz::InterfaceOptions().fromLibrary(u"Tessaro"));
    return desc;
}

inline const qz::InterfaceDesc& _PortaDelegata::describe() {
    using G = _PortaDelegata;
    using qz::param;
    static const qz::InterfaceDesc desc = qz::describeInterface<G>(
        {
            qz::method<&G::initialise>(u"initialise", 1, param(u"definition")),
            qz::method<&G::invoke>(u"invoke", 2, param(u"operation"),
                                   param(u"parameters").arrayOf(VT_DISPATCH), param(u"result")),
        },
        qz::InterfaceOptions().fromLibrary(u"Tessaro"));
    return desc;
}

inline const qz::InterfaceDesc& _ConfigReader::describe() {
    using C = _ConfigReader;
    using qz::param;
    static const qz::InterfaceDesc desc = qz::describeInterface<C>(
        {
            qz::propGet<&C::get_LogHandler>(u"LogHandler", 1),
            qz::propPutRef<&C::putref_LogHandler>(u"LogHandler", 1, param(u"value")),
            qz::method<&C::readDefinition>(u"readDefinition", 2, param(u"path")),
        },
        qz::InterfaceOptions().fromLibrary(u"Tessaro"));
    return desc;
}
