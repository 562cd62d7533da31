#include "ObjectTypes.h"

#include "qzcom/ErrorInfo.h"
#include "qzcom/Module.h"
#include "qzcom/RuntimeError.h"
#include "tessaro/Wrappers.h"
#include "tessaro/wire/TypeNames.h"

namespace qz::tessaro {

std::optional<std::u16string> progIdOfInterface(const IID& iid) {
    for (const Module* module : loadedModules()) {
        for (const ClassEntry& entry : module->classes()) {
            if (!entry.interfaces.empty() && entry.interfaces.front()->iid == iid)
                return module->progIdOf(entry);
        }
    }
    return std::nullopt;
}

std::optional<wire::Value::Kind> wrapperKindOf(const IID& iid) {
    if (iid == IID_wrappedString)
        return wire::Value::Kind::String;
    if (iid == IID_wrappedLong)
        return wire::Value::Kind::Long;
    if (iid == IID_wrappedDouble)
        return wire::Value::Kind::Double;
    return std::nullopt;
}

std::u16string_view wrapperTypeName(wire::Value::Kind kind) {
    switch (kind) {
    case wire::Value::Kind::String:
        return wire::typeName::WrappedString;
    case wire::Value::Kind::Long:
        return wire::typeName::WrappedLong;
    default:
        return wire::typeName::WrappedDouble;
    }
}

Variant readProperty(IDispatch* object, DISPID id) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT raw;
    VariantInit(&raw);
    EXCEPINFO exception{};
    UINT argError = 0;
    const HRESULT hr =
        object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &raw, &exception, &argError);
    Variant result = Variant::attach(raw);
    checkInvoke(hr, exception);
    return result;
}

DISPID propertyId(IDispatch* object, const std::u16string& name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id)))
        throw RuntimeError(qz::err::ObjectDoesntSupport, u"", errorText(qz::err::ObjectDoesntSupport));
    return id;
}

void writeProperty(IDispatch* object, DISPID id, const Variant& value, WORD kind) {
    VARIANT argument = value.raw(); // a view: Invoke does not take it over
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{&argument, &named, 1, 1};
    EXCEPINFO exception{};
    UINT argError = 0;
    const HRESULT hr = object->Invoke(id, IID_NULL, 0, kind, &parameters, nullptr, &exception, &argError);
    checkInvoke(hr, exception);
}

std::string nameText(std::u16string_view name) {
    std::string out;
    for (char16_t c : name.substr(0, 64))
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return name.size() > 64 ? out + "..." : out;
}

} // namespace qz::tessaro
