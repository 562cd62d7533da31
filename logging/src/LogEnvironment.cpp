#include "LogEnvironment.h"

#include "qzcom/Bstr.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/Text.h"

namespace lumvek {

namespace {

template <class T, class Store>
HRESULT take(const T* value, Store&& store) {
    if (!value)
        return E_POINTER;
    return qz::boundary([&] { store(*value); });
}

template <class T>
HRESULT give(T value, T* result) {
    if (!result)
        return E_POINTER;
    *result = value;
    return S_OK;
}

} // namespace

HRESULT LogEnvironment::put_setAppendMode(VARIANT_BOOL* AppendMode) {
    return take(AppendMode, [&](VARIANT_BOOL v) { append_ = v != VARIANT_FALSE; });
}
HRESULT LogEnvironment::get_getAppendMode(VARIANT_BOOL* result) {
    return give(append_ ? VARIANT_TRUE : VARIANT_FALSE, result);
}
HRESULT LogEnvironment::put_setFileLog(BSTR* LogFileName) {
    return take(LogFileName, [&](BSTR v) { fileName_ = qz::bstrView(v); });
}
HRESULT LogEnvironment::put_setFileLogPath(BSTR* LogPath) {
    return take(LogPath, [&](BSTR v) { path_ = qz::bstrView(v); });
}
HRESULT LogEnvironment::put_setLogLevel(SHORT* LOGLEVEL) {
    return take(LOGLEVEL, [&](SHORT v) { level_ = v; });
}
HRESULT LogEnvironment::put_setLogtype(SHORT* LogType) {
    return take(LogType, [&](SHORT v) { type_ = v; });
}
HRESULT LogEnvironment::get_getFileLog(BSTR* result) {
    return qz::getTextProperty(fileName_, result);
}
HRESULT LogEnvironment::get_getLoglevel(BSTR* result) {
    if (!result)
        return E_POINTER;
    return qz::boundary([&] { *result = qz::allocBstr(qz::decimalText(level_)); });
}
HRESULT LogEnvironment::get_getLogType(SHORT* result) {
    return give(type_, result);
}
HRESULT LogEnvironment::get_getFileLogPath(BSTR* result) {
    return qz::getTextProperty(path_, result);
}

} // namespace lumvek
