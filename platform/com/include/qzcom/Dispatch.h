#pragma once
// The dispatch machinery, written once: GetIDsOfNames, Invoke and GetTypeInfo served from an
// interface description (see Members.h for how members are described), and the caller-side
// helpers for late-bound calls.

#include "qzcom/ComPtr.h"
#include "qzcom/Describe.h"
#include "qzcom/Interfaces.h"

#include <initializer_list>
#include <string_view>

namespace qz {

// Names: names[0] is the member, the others its parameters; case ignored.
HRESULT dispatchIdsOfNames(const InterfaceDesc& desc, LPOLESTR* names, UINT count, DISPID* ids);
// iface is the interface the description belongs to.
HRESULT dispatchInvoke(const InterfaceDesc& desc, IUnknown* iface, DISPID id, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* exception, UINT* argError);
HRESULT dispatchTypeInfo(const InterfaceDesc& desc, UINT index, ITypeInfo** info);
// Type information for a description.
ComPtr<ITypeInfo> typeInfoOf(const InterfaceDesc& desc);
// The description of an object's default dispatch interface (through GetTypeInfo); null
// when the object gives none.
const InterfaceDesc* describeObject(IDispatch* object);

// One argument of a late-bound call: positional, or named (case ignored). The Variant must
// outlive the call; a by-reference Variant (Variant::refTo) receives the callee's changes.
struct Argument {
    Argument(const Variant& argValue)
        : name()
        , value(&argValue) {}
    Argument(std::u16string_view argName, const Variant& argValue)
        : name(argName)
        , value(&argValue) {}
    std::u16string_view name;
    const Variant* value;
};
inline Argument named(std::u16string_view name, const Variant& value) {
    return Argument(name, value);
}

// Late-bound calls by name. A failure raises RuntimeError: the callee's number, source and
// description for DISP_E_EXCEPTION; 438 "Object doesn't support this property or method"
// for an unknown name; otherwise the failing HRESULT as number.
Variant invokeByName(IDispatch* object, std::u16string_view name, WORD flags,
                     std::initializer_list<Argument> args = {});
inline Variant getProperty(IDispatch* object, std::u16string_view name,
                           std::initializer_list<Argument> args = {}) {
    return invokeByName(object, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, args);
}
inline Variant callMethod(IDispatch* object, std::u16string_view name,
                          std::initializer_list<Argument> args = {}) {
    return invokeByName(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
}
void putProperty(IDispatch* object, std::u16string_view name, const Variant& value);    // let
void putRefProperty(IDispatch* object, std::u16string_view name, const Variant& value); // set

} // namespace qz
