/*
 * Stores the file names and folders a host sets and, when InizializzazioneQZ is called, turns them
 * into a running log and gateway. The property setters only keep text, so a changed name takes
 * effect at the next InizializzazioneQZ. The log is set up before the gateway, because the gateway
 * reports to the same logger. That logger, its environment and its constants are made on first use
 * and then shared by the getters and the set-up steps, across repeated initialisations too.
 */
#include "entry/C_QZ_VORTAK.h"

#include "entry/Code128.h"
#include "entry/MessageBox.h"
#include "frame/LibraryName.h"
#include "lumvek/Lumvek.h"
#include "qzhost/Services.h"
#include "service/InterfaceStub.h"

namespace qz::gateway {

using vortak::libraryName;

namespace {

// Creatable, and an application object.
const ClassRegistration<C_QZ_VORTAK> entryClass{u"C_QZ_VORTAK", CLSID_C_QZ_VORTAK, TypeFlags::AppObjectClass};

} // namespace

// The XML name and folder stay empty, and InizializzazioneQZ refuses to start until the host has
// set both.
C_QZ_VORTAK::C_QZ_VORTAK()
    : nomeFileLOG_(u"QZ_VORTAK.Log")
    , percorsoLOG_(host::thisLibrary().folder + u"\\LOG") {}

HRESULT C_QZ_VORTAK::get_NomeFileXML(BSTR* result) {
    return getTextProperty(nomeFileXML_, result);
}
HRESULT C_QZ_VORTAK::put_NomeFileXML(BSTR value) {
    return letTextProperty(nomeFileXML_, value);
}
HRESULT C_QZ_VORTAK::get_PercorsoXML(BSTR* result) {
    return getTextProperty(percorsoXML_, result);
}
HRESULT C_QZ_VORTAK::put_PercorsoXML(BSTR value) {
    return letTextProperty(percorsoXML_, value);
}
HRESULT C_QZ_VORTAK::get_NomeFileLOG(BSTR* result) {
    return getTextProperty(nomeFileLOG_, result);
}
HRESULT C_QZ_VORTAK::put_NomeFileLOG(BSTR value) {
    return letTextProperty(nomeFileLOG_, value);
}
HRESULT C_QZ_VORTAK::get_PercorsoLOG(BSTR* result) {
    return getTextProperty(percorsoLOG_, result);
}
HRESULT C_QZ_VORTAK::put_PercorsoLOG(BSTR value) {
    return letTextProperty(percorsoLOG_, value);
}

HRESULT C_QZ_VORTAK::get_QZ_Stub(_InterfaceStub** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    // The stub is held as _Interface, so the interface the host wants has to be queried for. The
    // detached reference belongs to the caller.
    return boundary([&] { *result = queryInterface<_InterfaceStub>(stub_.get()).detach(); });
}

HRESULT C_QZ_VORTAK::get_QZ_LogEnv(_LogEnvironment** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return boundary([&] { *result = ComPtr<_LogEnvironment>(&logEnvironment()).detach(); });
}

HRESULT C_QZ_VORTAK::get_QZ_Logger(_LogHandler** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return boundary([&] { *result = ComPtr<_LogHandler>(&logger()).detach(); });
}

HRESULT C_QZ_VORTAK::get_QZ_LogPar(_LogParam** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return boundary([&] { *result = ComPtr<_LogParam>(&logParam()).detach(); });
}

HRESULT C_QZ_VORTAK::code128(BSTR* chaine, BSTR* result) {
    if (!chaine || !result)
        return E_POINTER;
    *result = nullptr;
    // The qz:: is required: inside the class the bare name would find this method instead of the
    // encoder.
    return boundary([&] { *result = allocBstr(qz::code128(bstrView(*chaine))); });
}

HRESULT C_QZ_VORTAK::InizializzazioneQZ() {
    return boundary([&] {
        // Leaves before anything is changed, so the stub and configuration path of an earlier
        // start remain in place.
        if (percorsoXML_.empty() || nomeFileXML_.empty()) {
            showMessage(u"Valorizzare Percorso e nome File XML prima di inizializzare la PORTA");
            return;
        }
        configurationPath_ = percorsoXML_ + u"\\" + nomeFileXML_;
        // An error trapped in the log set-up ends in a message box, so the gateway set-up still
        // runs after it.
        logSetUp();
        gatewaySetUp();

        // The start, as an information event: in the log file under the verbose level only.
        Bstr message(u"Exe hInstance - " +
                     decimalText(static_cast<long long>(host::thisLibrary().instanceHandle)));
        Bstr code(u"INFO");
        SHORT type = constant(&_LogParam::get_ERROR_TYPEInfo);
        VARIANT_BOOL show = VARIANT_FALSE;
        VARIANT_BOOL written = VARIANT_FALSE;
        // Reached even when the gateway set-up has failed, since that step handles its own errors.
        check(logger().WriteEvent(message.inOut(), code.inOut(), &type, &show, &written), libraryName);
    });
}

_LogEnvironment& C_QZ_VORTAK::logEnvironment() {
    if (!logEnvironment_)
        logEnvironment_ = lumvek::createLogEnvironment();
    return *logEnvironment_;
}

_LogHandler& C_QZ_VORTAK::logger() {
    if (!logger_)
        logger_ = lumvek::createLogHandler();
    return *logger_;
}

_LogParam& C_QZ_VORTAK::logParam() {
    if (!logParam_)
        logParam_ = lumvek::createLogParam();
    return *logParam_;
}

// Reads a constant through the getter it is given, making the QZ_LogPar object if this is its
// first use. A failing getter ends in an exception, not in a value of 0.
SHORT C_QZ_VORTAK::constant(HRESULT (_LogParam::*get)(SHORT*)) {
    SHORT value = 0;
    check((logParam().*get)(&value), libraryName);
    return value;
}

} // namespace qz::gateway
