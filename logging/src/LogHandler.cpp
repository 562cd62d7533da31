#include "LogHandler.h"

#include "EventBlock.h"
#include "FrmShowError.h"
#include "LogTexts.h"
#include "OsVersion.h"
#include "qzcom/Bstr.h"
#include "qzcom/Collection.h"
#include "qzcom/Convert.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/Text.h"
#include "qzcom/Variant.h"
#include "qzhost/GeneralDate.h"
#include "qzhost/Services.h"

namespace lumvek {

namespace host = qz::host;

namespace {

std::u16string now() {
    return host::generalDate(host::services().clock().now());
}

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
        logType_ = readValue(env, &_LogEnvironment::get_getLogType);
        logFileName_ = readText(env, &_LogEnvironment::get_getFileLog);
        logPath_ = readText(env, &_LogEnvironment::get_getFileLogPath);

        // Where there is no event log, its events go to a file instead.
        const std::u16string osVersion = currentOsVersion();
        if (logType_ == typeEventViewer &&
            (lacksEventLog(osVersion) || !host::services().eventLog().available())) {
            logType_ = typeFile;
            if (logFileName_.empty())
                logFileName_ = eventViewerFileName;
            if (logPath_.empty())
                logPath_ = host::thisLibrary().folder;
        }

        if (logType_ == typeFile) {
            const bool append = readValue(env, &_LogEnvironment::get_getAppendMode) != VARIANT_FALSE;
            auto file = host::services().files().open(
                logFilePath(), append ? host::OpenMode::Append : host::OpenMode::Anew, errorSource);
            file->writeLine(std::u16string(initLine) + now());
            file->close();
        } else if (logType_ == typeEventViewer) {
            host::services().eventLog().start(logPath_ + logFileName_);
        }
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
        std::u16string block;
        if (levelAdmits(logLevel_, *errorType))
            block = eventBlock(logLevel_, *errorType, now(), qz::bstrView(*errorcode), qz::bstrView(*msg));
        writeLogText(block, show && *show != VARIANT_FALSE);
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

void LogHandler::writeLogText(const std::u16string& text, bool show) const {
    if (text.empty())
        return;
    switch (logType_) {
    case typeFile:
        appendLines({text});
        if (show)
            showErrorForm(text);
        break;
    case typeUser:
        showErrorForm(text);
        break;
    case typeEventViewer:
        host::services().eventLog().entry(text, host::EventType::Error);
        if (show)
            showErrorForm(text);
        break;
    default:
        break;
    }
}

void LogHandler::showErrorForm(const std::u16string& text) const {
    FrmShowError form;
    form.setMsgError(text);
    form.showModal();
}

// --- Header, settings and closing lines -------------------------------------------------------------------

HRESULT LogHandler::LogLoadHeader(_Collection** header, VARIANT* result) {
    clearResult(result);
    return qz::boundary([&] {
        if (!initialized_) {
            showNotInitialized();
            return;
        }
        if (logType_ != typeFile && logType_ != typeEventViewer)
            return;
        std::unique_ptr<host::TextFile> file;
        if (logType_ == typeFile)
            file = host::services().files().open(logFilePath(), host::OpenMode::Append, errorSource);
        _Collection* items = header ? *header : nullptr;
        if (!items)
            throw objectNotSet();
        const SHORT last = qz::toInt16(qz::collectionCount(items), errorSource); // counted in 16 bits
        for (int i = 1; i <= last; ++i) {
            const std::u16string line =
                qz::collectionItem(items, qz::Variant::fromInt16(static_cast<SHORT>(i))).toString();
            if (file)
                file->writeLine(line);
            else
                host::services().eventLog().entry(line, host::EventType::Information);
        }
        if (file)
            file->close();
    });
}

HRESULT LogHandler::LogWriteHederByLine(BSTR* headerLine, VARIANT* result) {
    if (!headerLine)
        return E_POINTER;
    clearResult(result);
    return qz::boundary([&] {
        if (!initialized_)
            showNotInitialized();
        if (logType_ == typeFile)
            appendLines({qz::bstrView(*headerLine)});
        else if (logType_ == typeEventViewer)
            host::services().eventLog().entry(qz::bstrView(*headerLine), host::EventType::Information);
    });
}

HRESULT LogHandler::LogWriteEnvFunction(VARIANT* result) {
    clearResult(result);
    return qz::boundary([&] {
        auto file = host::services().files().open(logFilePath(), host::OpenMode::Append, errorSource);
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

HRESULT LogHandler::CloseLogFile() {
    return qz::boundary([&] {
        if (logType_ == typeFile)
            appendLines({std::u16string(closeLine) + now()});
    });
}

HRESULT LogHandler::LogDispose() {
    return qz::boundary([&] {
        if (logType_ == typeFile)
            writeLogText(std::u16string(sessionRule) + std::u16string(lineEnd) +
                             std::u16string(sessionEndLine) + now(),
                         false);
        else if (logType_ == typeEventViewer)
            host::services().eventLog().stop(logFileName_);
    });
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

std::u16string LogHandler::logFilePath() const {
    return logPath_ + u"\\" + logFileName_;
}

void LogHandler::appendLines(std::initializer_list<std::u16string_view> lines) const {
    auto file = host::services().files().open(logFilePath(), host::OpenMode::Append, errorSource);
    for (std::u16string_view line : lines)
        file->writeLine(line);
    file->close();
}

void LogHandler::showNotInitialized() const {
    host::services().messageBoxes().show({std::u16string(notInitializedText),
                                          std::u16string(notInitializedTitle), host::MessageIcon::Critical,
                                          host::MessageButtons::Ok, 0});
}

} // namespace lumvek
