#pragma once
// LogEnvironment: the settings a caller fills and hands to a LogHandler. The setters accept
// every value; getLoglevel gives the level as decimal text.

#include "lumvek/LogEnvironment.h"
#include "qzcom/Object.h"

#include <string>

namespace lumvek {

class LogEnvironment final : public qz::Object<LogEnvironment, _LogEnvironment> {
public:
    HRESULT put_setAppendMode(VARIANT_BOOL* AppendMode) override;
    HRESULT get_getAppendMode(VARIANT_BOOL* result) override;
    HRESULT put_setFileLog(BSTR* LogFileName) override;
    HRESULT put_setFileLogPath(BSTR* LogPath) override;
    HRESULT put_setLogLevel(SHORT* LOGLEVEL) override;
    HRESULT put_setLogtype(SHORT* LogType) override;
    HRESULT get_getFileLog(BSTR* result) override;
    HRESULT get_getLoglevel(BSTR* result) override;
    HRESULT get_getLogType(SHORT* result) override;
    HRESULT get_getFileLogPath(BSTR* result) override;

private:
    std::u16string fileName_;
    SHORT level_ = 0;
    SHORT type_ = 0;
    std::u16string path_;
    bool append_ = false;
};

} // namespace lumvek
