#include "service/GateCalls.h"

#include "tessaro/ErrorNumbers.h"

namespace qz::gateway {

using vortak::libraryError;
using vortak::libraryName;

ComPtr<_Parametro> ParameterClass::create() {
    if (!factory_ && (FAILED(classFactoryByProgId(progIdParametro, factory_.put())) || !factory_)) {
        factory_.reset();
        cannotCreate(libraryName);
    }
    ComPtr<_Parametro> parameter;
    if (FAILED(factory_->CreateInstance(nullptr, _Parametro::iid, parameter.putVoid())) || !parameter)
        cannotCreate(libraryName);
    return parameter;
}

BSTR ParameterClass::text(std::u16string_view tableText) {
    auto [at, added] = texts_.try_emplace(tableText.data(), tableText.size(), Bstr());
    if (added || at->second.first != tableText.size()) {
        at->second = {tableText.size(), Bstr(tableText)};
    }
    return at->second.second.get();
}

ComPtr<_Parametro> newParameter(ParameterClass& parameters, std::u16string_view typeName,
                                std::u16string_view wireName, const Variant& value) {
    ComPtr<_Parametro> parameter = parameters.create();
    check(parameter->put_TypeName(parameters.text(typeName)), libraryName);
    check(parameter->put_WireName(parameters.text(wireName)), libraryName);
    check(parameter->put_Value(value.raw()), libraryName);
    check(parameter->put_AuxText(parameters.text(u"")), libraryName);
    check(parameter->put_AuxNumber(0), libraryName);
    return parameter;
}

ComPtr<_Parametro> invokeGate(_PortaDelegata* gate, Bstr& operation, SafeArray& parameters) {
    if (!gate)
        throw libraryError(err::ObjectVariableNotSet);
    ComPtr<_Parametro> result;
    SAFEARRAY* array = parameters.release(); // by reference: the gate may hand back another
    const HRESULT hr = gate->invoke(operation.inOut(), &array, result.put());
    parameters = SafeArray::attach(array);
    check(hr, libraryName);
    // The result is taken as a parameter object: another object in its place is a type mismatch.
    if (result && !queryInterface<_Parametro>(result.get()))
        throw libraryError(err::TypeMismatch);
    return result;
}

void captureError(_LogHandler* logger, std::u16string& codErr, std::u16string& desErr) {
    if (!logger)
        throw libraryError(err::ObjectVariableNotSet);
    Record<errStruct> last;
    check(logger->get_lastError(last.out()), libraryName);
    if (last->numero == 0)
        return;
    codErr = decimalText(last->numero);
    ComPtr<IDispatch> detail;
    check(logger->get_ObjErr(detail.put()), libraryName);
    if (detail && last->numero == tessaro::err::ServiceFault) {
        ComPtr<_ErrorDetail> fault = queryInterface<_ErrorDetail>(detail.get());
        if (!fault)
            throw libraryError(err::TypeMismatch);
        Bstr message;
        check(fault->get_Message(message.out()), libraryName);
        desErr = message.str();
    } else {
        desErr = std::u16string(bstrView(last->descrizione));
    }
}

ComPtr<IUnknown> replyObject(_Parametro* result) {
    if (!result)
        return {};
    Variant value;
    check(result->get_Value(value.out()), libraryName);
    const VARIANT held = derefView(value.raw());
    if (held.vt == VT_EMPTY || held.vt == VT_NULL)
        return {};
    if (held.vt == VT_DISPATCH)
        return ComPtr<IUnknown>(held.pdispVal);
    if (held.vt == VT_UNKNOWN)
        return ComPtr<IUnknown>(held.punkVal);
    throw libraryError(err::ObjectRequired);
}

} // namespace qz::gateway
