#pragma once
// InterfaceStub: the implementation of the service interface. Each operation wraps the host's
// arguments in parameter objects, has the delegate gate in PortaDelegata perform the call,
// turns the error the framework reports into CodErr and DesErr, and returns the reply.
// Threads: one caller at a time, on the caller's thread; CodErr and DesErr are the stub's, not a call's.

#include "frame/LibraryName.h"
#include "lumvek/LogParam.h"
#include "qzcom/Com.h"
#include "service/GateCalls.h"
#include "service/ServiceInterfaces.h"

#include <initializer_list>
#include <string>

namespace qz::gateway {

class InterfaceStub final : public Object<InterfaceStub, _InterfaceStub, _Interface, norvelLoggerhandler> {
public:
    // The initialiser: a logger of its own (log type user, level error), which shows every
    // logged error in the error form. Its failures are swallowed.
    InterfaceStub();

    HRESULT get_Interface_CodErr(BSTR* result) override;
    HRESULT get_Interface_DesErr(BSTR* result) override;
    HRESULT putref_PortaDelegata(_PortaDelegata* value) override;
    HRESULT get_PortaDelegata(_PortaDelegata** result) override;
    HRESULT get_norvelLoggerhandler_LogHandler(_LogHandler** result) override;
    HRESULT putref_norvelLoggerhandler_LogHandler(_LogHandler* value) override;
    // Appends a parameter trace to <module name>.log in the library's folder, or in the user's
    // state folder where the library's may not be written.
    HRESULT LogError(BSTR* ProcName, BSTR* ParName, BSTR* ParValue) override;

    // _Interface and norvelLoggerhandler, served by the members above.
    HRESULT get_CodErr(BSTR* result) override { return get_Interface_CodErr(result); }
    HRESULT get_DesErr(BSTR* result) override { return get_Interface_DesErr(result); }
    HRESULT get_LogHandler(_LogHandler** result) override {
        return get_norvelLoggerhandler_LogHandler(result);
    }
    HRESULT putref_LogHandler(_LogHandler* value) override {
        return putref_norvelLoggerhandler_LogHandler(value);
    }

    // Each operation as Interface_<member> of _InterfaceStub and, where _Interface has it, as
    // <member> of _Interface; both run the one common call sequence with the operation's row.
#define QZ_STUB_OPERATION(member, name, logName, trap, route, result, ...)                                   \
    HRESULT Interface_##member(QZ_FOR_EACH(QZ_OP_PARAMETER_TYPE, __VA_ARGS__) result**) override;
#define QZ_OPERATION(member, name, logName, trap, route, result, ...)                                        \
    QZ_STUB_OPERATION(member, name, logName, trap, route, result, __VA_ARGS__)                               \
    HRESULT member(QZ_FOR_EACH(QZ_OP_PARAMETER_TYPE, __VA_ARGS__) result**) override;
#include "operations/Operations.def"

private:
    // The common call sequence, for the row of op, with the host's objects in declaration order.
    template <class R>
    HRESULT runOperation(Op op, std::initializer_list<IDispatch*> arguments, R** reply);
    // Its steps from building the parameter array to the reply; they raise what goes wrong.
    template <class R>
    ComPtr<R> callGate(const OperationRow& row, std::initializer_list<IDispatch*> arguments);
    // The clearing step.
    void clearErrors();
    // The stub's error routine: writes the error to the logger as an error event.
    void errorRoutine(std::u16string logName, const RuntimeError& error, bool show);
    // The log constants, created at their first use.
    _LogParam& logParam();

    ComPtr<_PortaDelegata> portaDelegata_;
    ParameterClass parameterClass_; // the framework's, kept from call to call
    ComPtr<_LogHandler> logger_;
    ComPtr<_LogParam> logParam_;
    std::u16string codErr_;
    std::u16string desErr_;
};

} // namespace qz::gateway
