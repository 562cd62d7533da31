#include "ObjectTypes.h"

#include "qzcom/Module.h"
#include "tessaro/Identities.h"
#include "tessaro/Wrappers.h"

namespace qz::tessaro {

const wire::ServedTypes& servedTypes() {
    static const wire::ServedTypes served{servedProgIdPrefixes};
    return served;
}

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

} // namespace qz::tessaro
