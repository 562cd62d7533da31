#include "LogHandler.h"

#include "EventBlock.h"
#include "LogTexts.h"
#include "OsVersion.h"
#include "lumvek/LogConstants.h"
#include "qzcom/Bstr.h"
#include "qzcom/Collection.h"
#include "qzcom/Convert.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/Text.h"
#include "qzcom/Variant.h"
#include "qzhost/Services.h"

namespace lumvek {

namespace host = qz::host;

namespace {

std::u16string readText(_LogEnvironment& env, HRESULT (_LogEnvironment::*getter)(BSTR*)) {
    qz::Bstr value;
    qz::check((env.*getter)(value.out()), errorSource);
    return value.str();
}

template <class T>
T readValue(_LogEnvironment& env, HRESULT (_LogEnvironment::*getter)(T*)) {
    T value{};
    qz::check((env.*getter)(&value), errorSource);
    return value;
}

std::u16string_view booleanWord(VARIANT_BOOL value) {
    return value != VARIANT_FALSE ? u"True" : u"False";
}

qz::RuntimeError objectNotSet() {
    return qz::RuntimeError(qz::err::ObjectVariableNotSet, std::u16string(errorSource),
                            qz::errorText(qz::err::ObjectVariableNotSet));
}

void clearResult(VARIANT* result) {
    if (result)
        VariantInit(result);
}

} // namespace

// --- State held for callers -------------------------------------------------------------------------------

HRESULT LogHandler::putref_ObjErr(IDispatch** ObjectError) {
    errorObject_ = qz::ComPtr<IDispatch>(ObjectError ? *ObjectError : nullptr);
    return S_OK;
}

HRESULT LogHandler::get_ObjErr(IDispatch** result) {
    if (!result)
        return E_POINTER;
    *result = qz::ComPtr<IDispatch>(errorObject_).detach();
    return S_OK;
}

HRESULT LogHandler::putref_setEnv(_LogEnvironment* environment) {
    environment_ = qz::ComPtr<_LogEnvironment>(environment);
    return S_OK;
}

HRESULT LogHandler::get_isInitialized(VARIANT_BOOL* result) {
    if (!result)
        return E_POINTER;
    *result = initialized_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT LogHandler::get_lastError(errStruct* result) {
    if (!result)
        return E_POINTER;
    return qz::boundary([&] {
        result->descrizione = qz::allocBstr(lastDescription_);
        result->numero = lastNumber_;
    });
}

HRESULT LogHandler::put_setAppInstanceName(BSTR* iname) {
    if (!iname)
        return E_POINTER;
    return qz::boundary([&] { appInstanceName_ = qz::bstrView(*iname); });
}

HRESULT LogHandler::get_getAppInstanceName(BSTR* result) {
    return qz::getTextProperty(appInstanceName_, result);
}

HRESULT LogHandler::put_setAppWindowName(BSTR* wname) {
    if (!wname)
        return E_POINTER;
    return qz::boundary([&] { appWindowName_ = qz::bstrView(*wname); });
}

HRESULT LogHandler::get_getAppWindowName(BSTR* result) {
    return qz::getTextProperty(appWindowName_, result);
}

HRESULT LogHandler::clearLastError(VARIANT_BOOL* result) {
    if (!result)
        return E_POINTER;
    lastDescription_.clear();
    lastNumber_ = 0;
    errorObject_.reset();
    *result = VARIANT_FALSE;
    return S_OK;
}

// --- Start and events -------------------------------------------------------------------------------------

HRESULT LogHandler::LogInitialize() {
    return qz::boundary([&] {
        _LogEnvironment& env = environment();
        logLevel_ = qz::Variant::fromString(readText(env, &_LogEnvironment::get_getLoglevel)).toInt16();
        // Each setting is the handler's as soon as it is read, also when a later step fails.
        const SHORT logType = readValue(env, &_LogEnvironment::get_getLogType);
        sink_ = &sinkFor(logType);
        logFileName_ = readText(env, &_LogEnvironment::get_getFileLog);
        logPath_ = readText(env, &_LogEnvironment::get_getFileLogPath);

        // Where there is no event log, its events go to a file instead.
        const std::u16string osVersion = currentOsVersion();
        if (logType == valueOf(LogType::EventViewer) &&
            (lacksEventLog(osVersion) || !host::services().eventLog().available())) {
            sink_ = &sinkFor(valueOf(LogType::Normal));
            if (logFileName_.empty())
                logFileName_ = eventViewerFileName;
            if (logPath_.empty())
                logPath_ = host::thisLibrary().folder;
        }

        sink_->start(target(), env);
        initialized_ = true;
    });
}

HRESULT LogHandler::WriteEvent(BSTR* msg, BSTR* errorcode, SHORT* errorType, VARIANT_BOOL* show,
                               VARIANT_BOOL* result) {
    if (!msg || !errorcode || !errorType || !result)
        return E_POINTER;
    return qz::boundary([&] {
        *result = VARIANT_FALSE;
        if (!initialized_) {
            recordLastErrorQuietly(qz::bstrView(*msg), qz::bstrView(*errorcode));
            return;
        }
        recordLastError(qz::bstrView(*msg), qz::bstrView(*errorcode));
        if (qz::bstrView(*errorcode).empty()) {
            BSTR replacement = qz::allocBstr(u"N/A");
            SysFreeString(*errorcode);
            *errorcode = replacement;
        }
        if (levelAdmits(logLevel_, *errorType))
            sink_->write(
                target(),
                eventBlock(logLevel_, *errorType, logTime(), qz::bstrView(*errorcode), qz::bstrView(*msg)),
                show && *show != VARIANT_FALSE);
        *result = VARIANT_TRUE;
    });
}

// An error code whose number lies outside 32 bits raises Overflow with the message taken and
// the number left as it was.
void LogHandler::recordLastError(std::u16string_view msg, std::u16string_view errorcode) {
    lastDescription_ = msg;
    lastNumber_ = qz::toInt32(qz::Val(errorcode, errorSource), errorSource);
}

// Before initialisation the last error is recorded all the same (callers read it to learn
// whether a call failed), but nothing is raised: such a handler only returns False. A number out
// of range leaves the record as an initialised handler leaves it, minus the error.
void LogHandler::recordLastErrorQuietly(std::u16string_view msg, std::u16string_view errorcode) {
    try {
        recordLastError(msg, errorcode);
    } catch (const qz::RuntimeError& error) {
        if (error.number() != qz::err::Overflow)
            throw;
    }
}

// --- Header, settings and closing lines -------------------------------------------------------------------

HRESULT LogHandler::LogLoadHeader(_Collection** header, VARIANT* result) {
    clearResult(result);
    return qz::boundary([&] {
        if (!initialized_) {
            showNotInitialized();
            return;
        }
        sink_->header(target(), [&](const LineWriter& write) {
            _Collection* items = header ? *header : nullptr;
            if (!items)
                throw objectNotSet();
            const SHORT last = qz::toInt16(qz::collectionCount(items), errorSource); // counted in 16 bits
            for (int i = 1; i <= last; ++i)
                write(qz::collectionItem(items, qz::Variant::fromInt16(static_cast<SHORT>(i))).toString());
        });
    });
}

HRESULT LogHandler::LogWriteHederByLine(BSTR* headerLine, VARIANT* result) {
    if (!headerLine)
        return E_POINTER;
    clearResult(result);
    return qz::boundary([&] {
        if (!initialized_)
            showNotInitialized();
        sink_->header(target(), [&](const LineWriter& write) { write(qz::bstrView(*headerLine)); });
    });
}

HRESULT LogHandler::LogWriteEnvFunction(VARIANT* result) {
    clearResult(result);
    return qz::boundary([&] {
        // Always the log file, whatever the log type.
        auto file = host::services().files().open(target().filePath(), host::OpenMode::Append, errorSource);
        _LogEnvironment& env = environment();
        file->writeLine(std::u16string(envLevelLine) + readText(env, &_LogEnvironment::get_getLoglevel));
        file->writeLine(std::u16string(envTypeLine) +
                        qz::decimalText(readValue(env, &_LogEnvironment::get_getLogType)));
        file->writeLine(std::u16string(envPathLine) + readText(env, &_LogEnvironment::get_getFileLogPath));
        file->writeLine(std::u16string(envFileLine) + readText(env, &_LogEnvironment::get_getFileLog));
        file->writeLine(std::u16string(envAppendLine) +
                        std::u16string(booleanWord(readValue(env, &_LogEnvironment::get_getAppendMode))));
        file->close();
    });
}

// Both act on the log type held, also before any LogInitialize (none: nothing), and change nothing.
HRESULT LogHandler::CloseLogFile() {
    return qz::boundary([&] { sink_->close(target()); });
}

HRESULT LogHandler::LogDispose() {
    return qz::boundary([&] { sink_->dispose(target()); });
}

HRESULT LogHandler::GetOSVersion(BSTR* result) {
    if (!result)
        return E_POINTER;
    return qz::boundary([&] { *result = qz::allocBstr(currentOsVersion()); });
}

// --- Helpers ----------------------------------------------------------------------------------------------

_LogEnvironment& LogHandler::environment() const {
    if (!environment_)
        throw objectNotSet();
    return *environment_;
}

void LogHandler::showNotInitialized() const {
    host::services().messageBoxes().show({std::u16string(notInitializedText),
                                          std::u16string(notInitializedTitle), host::MessageIcon::Critical,
                                          host::MessageButtons::Ok, 0});
}

} // namespace lumvek
