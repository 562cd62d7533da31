#pragma once
// _C_QZ_VORTAK: the interface of the entry class, the first object a host creates. Members in
// slot order; get and let of a property share one dispatch identifier.

#include "lumvek/LogEnvironment.h"
#include "lumvek/LogHandler.h"
#include "lumvek/LogParam.h"
#include "service/ServiceInterfaces.h"

inline constexpr CLSID CLSID_C_QZ_VORTAK = qz::guid("{7A889814-DF69-4EDF-AB6D-21E94EE6E14A}");

struct _C_QZ_VORTAK : IDispatch {
    QZ_INTERFACE(_C_QZ_VORTAK, "{04BF398A-5C55-4C26-9575-FBD5150BAA35}")
    virtual HRESULT get_NomeFileXML(BSTR* result) = 0;
    virtual HRESULT put_NomeFileXML(BSTR value) = 0;
    virtual HRESULT get_PercorsoXML(BSTR* result) = 0;
    virtual HRESULT put_PercorsoXML(BSTR value) = 0;
    virtual HRESULT get_NomeFileLOG(BSTR* result) = 0;
    virtual HRESULT put_NomeFileLOG(BSTR value) = 0;
    virtual HRESULT get_PercorsoLOG(BSTR* result) = 0;
    virtual HRESULT put_PercorsoLOG(BSTR value) = 0;
    // Empty until InizializzazioneQZ has made a stub; never makes one.
    virtual HRESULT get_QZ_Stub(_InterfaceStub** result) = 0;
    // The three logging objects, each made at its first read and the same object afterwards.
    virtual HRESULT get_QZ_LogEnv(_LogEnvironment** result) = 0;
    virtual HRESULT get_QZ_Logger(_LogHandler** result) = 0;
    virtual HRESULT get_QZ_LogPar(_LogParam** result) = 0;
    // The Code 128 font text of chaine (left unchanged); empty when it cannot be encoded.
    virtual HRESULT code128(BSTR* chaine, BSTR* result) = 0;
    virtual HRESULT InizializzazioneQZ() = 0;

    static const qz::InterfaceDesc& describe();
};

inline const qz::InterfaceDesc& _C_QZ_VORTAK::describe() {
    using E = _C_QZ_VORTAK;
    static const qz::InterfaceDesc desc = qz::describeInterface<E>({
        qz::propGet<&E::get_NomeFileXML>(u"NomeFileXML", 0x6803007F),
        qz::propPut<&E::put_NomeFileXML>(u"NomeFileXML", 0x6803007F),
        qz::propGet<&E::get_PercorsoXML>(u"PercorsoXML", 0x6803007E),
        qz::propPut<&E::put_PercorsoXML>(u"PercorsoXML", 0x6803007E),
        qz::propGet<&E::get_NomeFileLOG>(u"NomeFileLOG", 0x6803007D),
        qz::propPut<&E::put_NomeFileLOG>(u"NomeFileLOG", 0x6803007D),
        qz::propGet<&E::get_PercorsoLOG>(u"PercorsoLOG", 0x6803007C),
        qz::propPut<&E::put_PercorsoLOG>(u"PercorsoLOG", 0x6803007C),
        qz::propGet<&E::get_QZ_Stub>(u"QZ_Stub", 0x6803007B),
        qz::propGet<&E::get_QZ_LogEnv>(u"QZ_LogEnv", 0x6803007A),
        qz::propGet<&E::get_QZ_Logger>(u"QZ_Logger", 0x68030079),
        qz::propGet<&E::get_QZ_LogPar>(u"QZ_LogPar", 0x68030078),
        qz::method<&E::code128>(u"code128", 0x60030081, qz::param(u"chaine")),
        qz::method<&E::InizializzazioneQZ>(u"InizializzazioneQZ", 0x60030082),
    });
    return desc;
}
