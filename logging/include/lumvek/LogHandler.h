#pragma once
// _LogHandler: the working interface of the logging library. Members in slot order; a text
// or number marked in/out is passed by reference and may be changed for the caller.

#include "lumvek/ErrStruct.h"
#include "lumvek/Identities.h"
#include "lumvek/LogEnvironment.h"
#include "qzcom/Collection.h"
#include "qzcom/Members.h"

struct _LogHandler : IDispatch {
    QZ_INTERFACE(_LogHandler, "{A5786BEF-79EE-48FF-87AA-9AD9C9AA0703}")
    virtual HRESULT putref_ObjErr(IDispatch** ObjectError) = 0;      // 0x68030012
    virtual HRESULT get_ObjErr(IDispatch** result) = 0;              // 0x68030012
    virtual HRESULT putref_setEnv(_LogEnvironment* environment) = 0; // 0x68030011
    virtual HRESULT get_isInitialized(VARIANT_BOOL* result) = 0;     // 0x68030010
    virtual HRESULT get_lastError(errStruct* result) = 0;            // 0x6803000F, a copy the caller owns
    virtual HRESULT put_setAppInstanceName(BSTR* iname) = 0;         // 0x6803000E
    virtual HRESULT get_getAppInstanceName(BSTR* result) = 0;        // 0x6803000D
    virtual HRESULT clearLastError(VARIANT_BOOL* result) = 0;        // 0x60030013
    virtual HRESULT LogInitialize() = 0;                             // 0x60030014
    virtual HRESULT LogLoadHeader(_Collection** header, VARIANT* result) = 0; // 0x60030015
    // show may be null: left out, False.
    virtual HRESULT WriteEvent(BSTR* msg, BSTR* errorcode, SHORT* errorType, VARIANT_BOOL* show,
                               VARIANT_BOOL* result) = 0;                       // 0x60030016
    virtual HRESULT CloseLogFile() = 0;                                         // 0x60030017
    virtual HRESULT LogDispose() = 0;                                           // 0x60030018
    virtual HRESULT GetOSVersion(BSTR* result) = 0;                             // 0x6003001B
    virtual HRESULT put_setAppWindowName(BSTR* wname) = 0;                      // 0x6803001D
    virtual HRESULT get_getAppWindowName(BSTR* result) = 0;                     // 0x6803001C
    virtual HRESULT LogWriteHederByLine(BSTR* headerLine, VARIANT* result) = 0; // 0x6003001E
    virtual HRESULT LogWriteEnvFunction(VARIANT* result) = 0;                   // 0x6003001F

    static const qz::InterfaceDesc& describe();
};

inline const qz::InterfaceDesc& _LogHandler::describe() {
    using H = _LogHandler;
    using qz::param;
    static const qz::InterfaceDesc desc = qz::describeInterface<H>(
        {
            qz::propPutRef<&H::putref_ObjErr>(u"ObjErr", 0x68030012, param(u"ObjectError")),
            qz::propGet<&H::get_ObjErr>(u"ObjErr", 0x68030012),
            qz::propPutRef<&H::putref_setEnv>(u"setEnv", 0x68030011, param(u"environment")),
            qz::propGet<&H::get_isInitialized>(u"isInitialized", 0x68030010),
            qz::propGet<&H::get_lastError>(u"lastError", 0x6803000F),
            qz::propPut<&H::put_setAppInstanceName>(u"setAppInstanceName", 0x6803000E, param(u"iname")),
            qz::propGet<&H::get_getAppInstanceName>(u"getAppInstanceName", 0x6803000D),
            qz::method<&H::clearLastError>(u"clearLastError", 0x60030013),
            qz::method<&H::LogInitialize>(u"LogInitialize", 0x60030014),
            qz::method<&H::LogLoadHeader>(u"LogLoadHeader", 0x60030015, param(u"header")),
            qz::method<&H::WriteEvent>(u"WriteEvent", 0x60030016, param(u"msg"), param(u"errorcode"),
                                       param(u"errorType"),
                                       param(u"show", qz::Optional, qz::Variant::fromBool(false))),
            qz::method<&H::CloseLogFile>(u"CloseLogFile", 0x60030017),
            qz::method<&H::LogDispose>(u"LogDispose", 0x60030018),
            qz::method<&H::GetOSVersion>(u"GetOSVersion", 0x6003001B),
            qz::propPut<&H::put_setAppWindowName>(u"setAppWindowName", 0x6803001D, param(u"wname")),
            qz::propGet<&H::get_getAppWindowName>(u"getAppWindowName", 0x6803001C),
            qz::method<&H::LogWriteHederByLine>(u"LogWriteHederByLine", 0x6003001E, param(u"headerLine")),
            qz::method<&H::LogWriteEnvFunction>(u"LogWriteEnvFunction", 0x6003001F),
        },
        qz::InterfaceOptions()
            .alias(u"LogHandler___v0", IID_LogHandler___v0)
            .alias(u"LogHandler___v1", IID_LogHandler___v1)
            .alias(u"LogHandler___v2", IID_LogHandler___v2));
    return desc;
}
