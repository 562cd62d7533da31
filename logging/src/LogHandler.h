#pragma once
// LogHandler: writes the events of its callers by log level and log type (log file,
// application event log, or the error form: its sink) and keeps the last error reported to it.
// It traps no error: a failure ends the member and reaches the caller as its HRESULT and
// error information; what the member changed before stays changed.
// Threads: every member runs on the caller's thread, one caller at a time, and takes no lock.

#include "LogSink.h"
#include "lumvek/LogHandler.h"
#include "qzcom/ComPtr.h"
#include "qzcom/Object.h"

#include <string>

namespace lumvek {

// Threads: a handler lives in the thread that created it and is called from there only; no marshalling.
class LogHandler final : public qz::Object<LogHandler, _LogHandler> {
public:
    HRESULT putref_ObjErr(IDispatch** ObjectError) override;
    HRESULT get_ObjErr(IDispatch** result) override;
    HRESULT putref_setEnv(_LogEnvironment* environment) override;
    HRESULT get_isInitialized(VARIANT_BOOL* result) override;
    HRESULT get_lastError(errStruct* result) override;
    HRESULT put_setAppInstanceName(BSTR* iname) override;
    HRESULT get_getAppInstanceName(BSTR* result) override;
    HRESULT clearLastError(VARIANT_BOOL* result) override;
    HRESULT LogInitialize() override;
    HRESULT LogLoadHeader(_Collection** header, VARIANT* result) override;
    HRESULT WriteEvent(BSTR* msg, BSTR* errorcode, SHORT* errorType, VARIANT_BOOL* show,
                       VARIANT_BOOL* result) override;
    HRESULT CloseLogFile() override;
    HRESULT LogDispose() override;
    HRESULT GetOSVersion(BSTR* result) override;
    HRESULT put_setAppWindowName(BSTR* wname) override;
    HRESULT get_getAppWindowName(BSTR* result) override;
    HRESULT LogWriteHederByLine(BSTR* headerLine, VARIANT* result) override;
    HRESULT LogWriteEnvFunction(VARIANT* result) override;

private:
    _LogEnvironment& environment() const;
    LogTarget target() const { return {logPath_, logFileName_}; }
    void recordLastError(std::u16string_view msg, std::u16string_view errorcode);
    void recordLastErrorQuietly(std::u16string_view msg, std::u16string_view errorcode);
    void showNotInitialized() const;

    qz::ComPtr<_LogEnvironment> environment_;
    SHORT logLevel_ = 0;
    const LogSink* sink_ = &sinkFor(0); // of the log type held: none until LogInitialize reads one
    std::u16string logPath_;
    std::u16string logFileName_;
    bool initialized_ = false;
    std::u16string lastDescription_;
    LONG lastNumber_ = 0;
    qz::ComPtr<IDispatch> errorObject_;
    std::u16string appInstanceName_;
    std::u16string appWindowName_;
};

} // namespace lumvek
