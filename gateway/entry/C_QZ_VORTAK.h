#pragma once
// C_QZ_VORTAK, the entry class: it names the configuration and log files, starts the log and
// the gateway (InizializzazioneQZ), and hands out the stub and the logging objects.

#include "entry/EntryInterface.h"
#include "qzcom/Com.h"

#include <string>

namespace qz::gateway {

class C_QZ_VORTAK final : public Object<C_QZ_VORTAK, _C_QZ_VORTAK> {
public:
    // The defaults: log file "QZ_VORTAK.Log" in the library's folder + "\LOG".
    C_QZ_VORTAK();

    HRESULT get_NomeFileXML(BSTR* result) override;
    HRESULT put_NomeFileXML(BSTR value) override;
    HRESULT get_PercorsoXML(BSTR* result) override;
    HRESULT put_PercorsoXML(BSTR value) override;
    HRESULT get_NomeFileLOG(BSTR* result) override;
    HRESULT put_NomeFileLOG(BSTR value) override;
    HRESULT get_PercorsoLOG(BSTR* result) override;
    HRESULT put_PercorsoLOG(BSTR value) override;
    HRESULT get_QZ_Stub(_InterfaceStub** result) override;
    HRESULT get_QZ_LogEnv(_LogEnvironment** result) override;
    HRESULT get_QZ_Logger(_LogHandler** result) override;
    HRESULT get_QZ_LogPar(_LogParam** result) override;
    HRESULT code128(BSTR* chaine, BSTR* result) override;
    HRESULT InizializzazioneQZ() override;

private:
    // Settings of QZ_LogEnv from the log properties, the level from the "Debug.dat" marker,
    // LogInitialize and the four header lines. Its errors end in a message box.
    void logSetUp();
    // After a LogInitialize that failed on a logger an earlier start-up had initialised:
    // QZ_Logger started again without a destination, at the set-up's level, QZ_LogEnv left as it is.
    void startWithoutDestination(SHORT level);
    // The delegate gate and a new stub, both reporting to QZ_Logger, and the configuration
    // read. Its errors go to the entry error routine.
    void gatewaySetUp();
    // Writes the current error to QZ_Logger as an error event, then clears its last error.
    void entryErrorRoutine(std::u16string name, const RuntimeError& error, bool show);

    // The logging objects, each made at its first use.
    _LogEnvironment& logEnvironment();
    _LogHandler& logger();
    _LogParam& logParam();
    // A constant of QZ_LogPar.
    SHORT constant(HRESULT (_LogParam::*get)(SHORT*));

    ComPtr<_LogEnvironment> logEnvironment_;
    ComPtr<_LogHandler> logger_;
    ComPtr<_LogParam> logParam_;
    ComPtr<_Interface> stub_;
    std::u16string nomeFileXML_;
    std::u16string percorsoXML_;
    std::u16string nomeFileLOG_;
    std::u16string percorsoLOG_;
    std::u16string configurationPath_;
};

} // namespace qz::gateway
