#include "service/InterfaceStub.h"

#include "lumvek/Lumvek.h"

namespace qz::gateway {

using vortak::libraryName;

InterfaceStub::InterfaceStub() {
    try {
        const ComPtr<_LogEnvironment> environment = lumvek::createLogEnvironment();
        SHORT level = 0;
        SHORT type = 0;
        check(logParam().get_LOG_LEVELError(&level), libraryName);
        check(logParam().get_LOGTYPEUser(&type), libraryName);
        VARIANT_BOOL append = VARIANT_FALSE;
        check(environment->put_setLogLevel(&level), libraryName);
        check(environment->put_setLogtype(&type), libraryName);
        check(environment->put_setAppendMode(&append), libraryName);
        logger_ = lumvek::createLogHandler();
        check(logger_->putref_setEnv(environment.get()), libraryName);
        check(logger_->LogInitialize(), libraryName);
    } catch (const RuntimeError&) {
        // A stub without a working logger of its own still serves; its operations report
        // through whatever logger it is given later.
    }
}

HRESULT InterfaceStub::get_Interface_CodErr(BSTR* result) {
    return getTextProperty(codErr_, result);
}

HRESULT InterfaceStub::get_Interface_DesErr(BSTR* result) {
    return getTextProperty(desErr_, result);
}

HRESULT InterfaceStub::putref_PortaDelegata(_PortaDelegata* value) {
    portaDelegata_ = ComPtr<_PortaDelegata>(value);
    return S_OK;
}

HRESULT InterfaceStub::get_PortaDelegata(_PortaDelegata** result) {
    if (!result)
        return E_POINTER;
    *result = ComPtr<_PortaDelegata>(portaDelegata_).detach();
    return S_OK;
}

HRESULT InterfaceStub::get_norvelLoggerhandler_LogHandler(_LogHandler** result) {
    if (!result)
        return E_POINTER;
    *result = ComPtr<_LogHandler>(logger_).detach();
    return S_OK;
}

HRESULT InterfaceStub::putref_norvelLoggerhandler_LogHandler(_LogHandler* value) {
    logger_ = ComPtr<_LogHandler>(value);
    return S_OK;
}

void InterfaceStub::clearErrors() {
    codErr_.clear();
    desErr_.clear();
}

_LogParam& InterfaceStub::logParam() {
    if (!logParam_)
        logParam_ = lumvek::createLogParam();
    if (!logParam_)
        throw vortak::libraryError(err::CantCreateObject);
    return *logParam_;
}

#define QZ_STUB_OPERATION(member, name, logName, trap, route, result, ...)                                   \
    HRESULT InterfaceStub::Interface_##member(QZ_FOR_EACH(QZ_OP_PARAMETER_DECLARATION, __VA_ARGS__)          \
                                                  result** reply) {                                          \
        return runOperation(Op::member, {QZ_FOR_EACH(QZ_OP_HOST_OBJECT, __VA_ARGS__)}, reply);               \
    }
#define QZ_OPERATION(member, name, logName, trap, route, result, ...)                                        \
    QZ_STUB_OPERATION(member, name, logName, trap, route, result, __VA_ARGS__)                               \
    HRESULT InterfaceStub::member(QZ_FOR_EACH(QZ_OP_PARAMETER_DECLARATION, __VA_ARGS__) result** reply) {    \
        return Interface_##member(QZ_FOR_EACH(QZ_OP_PARAMETER_FORWARD, __VA_ARGS__) reply);                  \
    }
#include "operations/Operations.def"

} // namespace qz::gateway
