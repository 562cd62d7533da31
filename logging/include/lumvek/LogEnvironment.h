#pragma once
// _LogEnvironment: the settings a caller hands to a LogHandler with setEnv. Each setter and
// each getter is a property of its own name; the setters take their value by reference and
// leave it unchanged.

#include "lumvek/Identities.h"
#include "qzcom/Members.h"

struct _LogEnvironment : IDispatch {
    QZ_INTERFACE(_LogEnvironment, "{A98F5324-A355-4BAD-8641-6C644FB00D51}")
    virtual HRESULT put_setAppendMode(VARIANT_BOOL* AppendMode) = 0; // 0x68030009
    virtual HRESULT get_getAppendMode(VARIANT_BOOL* result) = 0;     // 0x68030008
    virtual HRESULT put_setFileLog(BSTR* LogFileName) = 0;           // 0x68030007
    virtual HRESULT put_setFileLogPath(BSTR* LogPath) = 0;           // 0x68030006
    virtual HRESULT put_setLogLevel(SHORT* LOGLEVEL) = 0;            // 0x68030005
    virtual HRESULT put_setLogtype(SHORT* LogType) = 0;              // 0x68030004
    virtual HRESULT get_getFileLog(BSTR* result) = 0;                // 0x68030003
    virtual HRESULT get_getLoglevel(BSTR* result) = 0;               // 0x68030002: the level as decimal text
    virtual HRESULT get_getLogType(SHORT* result) = 0;               // 0x68030001
    virtual HRESULT get_getFileLogPath(BSTR* result) = 0;            // 0x68030000

    static const qz::InterfaceDesc& describe();
};

inline const qz::InterfaceDesc& _LogEnvironment::describe() {
    using E = _LogEnvironment;
    using qz::param;
    static const qz::InterfaceDesc desc = qz::describeInterface<E>({
        qz::propPut<&E::put_setAppendMode>(u"setAppendMode", 0x68030009, param(u"AppendMode")),
        qz::propGet<&E::get_getAppendMode>(u"getAppendMode", 0x68030008),
        qz::propPut<&E::put_setFileLog>(u"setFileLog", 0x68030007, param(u"LogFileName")),
        qz::propPut<&E::put_setFileLogPath>(u"setFileLogPath", 0x68030006, param(u"LogPath")),
        qz::propPut<&E::put_setLogLevel>(u"setLogLevel", 0x68030005, param(u"LOGLEVEL")),
        qz::propPut<&E::put_setLogtype>(u"setLogtype", 0x68030004, param(u"LogType")),
        qz::propGet<&E::get_getFileLog>(u"getFileLog", 0x68030003),
        qz::propGet<&E::get_getLoglevel>(u"getLoglevel", 0x68030002),
        qz::propGet<&E::get_getLogType>(u"getLogType", 0x68030001),
        qz::propGet<&E::get_getFileLogPath>(u"getFileLogPath", 0x68030000),
    });
    return desc;
}
