#pragma once
// LogHandler: writes the events of its callers by log level and log type (log file,
// application event log, or the error form) and keeps the last error reported to it.
// It traps no error: a failure ends the member and reaches the caller as its HRESULT and
// error information; what the member changed before stays changed.
// Threads: every member runs on the caller's thread, one caller at a time, and takes no lock.

#include "lumvek/LogHandler.h"
#include "qzcom/ComPtr.h"
#include "qzcom/Object.h"

#include <initializer_list>
#include <string>

namespace lumvek {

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
    static constexpr SHORT typeFile = 1;
    static constexpr SHORT typeUser = 2;
    static constexpr SHORT typeEventViewer = 4;

    _LogEnvironment& environment() const;
    std::u16string logFilePath() const;
    void appendLines(std::initializer_list<std::u16string_view> lines) const;
    void recordLastError(std::u16string_view msg, std::u16string_view errorcode);
    void writeLogText(const std::u16string& text, bool show) const;
    void showErrorForm(const std::u16string& text) const;
    void showNotInitialized() const;

    qz::ComPtr<_LogEnvironment> environment_;
    SHORT logLevel_ = 0;
    SHORT logType_ = 0;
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
