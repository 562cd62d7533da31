/*
 * Answers questions about classes from the interface descriptions in the loaded modules, without
 * making an object. A lookup from an interface searches those modules for a ProgID; a lookup from
 * a ProgID goes through its CLSID to the class entry. In both, the first interface listed for a
 * class stands for the whole class.
 */
#include "ObjectTypes.h"

#include "qzcom/Module.h"
#include "tessaro/Identities.h"
#include "tessaro/Wrappers.h"

#include <algorithm>

namespace qz::tessaro {

namespace {
// A value as the record frame holds one: an object (a wrapper or a record), a Variant, or bytes.
bool holdsData(const TypeDesc& type) {
    return type.isObject() || type.vt == VT_VARIANT || type.vt == (VT_ARRAY | VT_UI1);
}

bool isDataProperty(const MemberDesc& member) {
    switch (member.kind) {
    case MemberKind::Get:
        // A get that takes arguments does not count as data; below, a let or set must take just
        // the new value.
        return member.params.empty() && holdsData(member.result);
    case MemberKind::Let:
    case MemberKind::Set:
        return member.params.size() == 1 && holdsData(member.params.front().type);
    case MemberKind::Method:
        return false;
    }
    return false;
}
} // namespace

const wire::ServedTypes& servedTypes() {
    static const wire::ServedTypes served{servedProgIdPrefixes};
    return served;
}

std::optional<std::u16string> progIdOfInterface(const IID& iid) {
    for (const Module* module : loadedModules()) {
        for (const ClassEntry& entry : module->classes()) {
            // front() needs a non-empty list, so a class without interfaces is skipped first. The
            // first match in module order wins.
            if (!entry.interfaces.empty() && entry.interfaces.front()->iid == iid)
                return module->progIdOf(entry);
        }
    }
    return std::nullopt;
}

bool carriesDataOnly(std::u16string_view progId) {
    CLSID clsid{};
    if (FAILED(CLSIDFromProgID(std::u16string(progId).c_str(), &clsid)))
        return false;
    const Module* module = moduleOfClass(clsid);
    const ClassEntry* entry = module ? module->findClass(clsid) : nullptr;
    if (!entry || entry->interfaces.empty())
        return false;
    const InterfaceDesc& face = *entry->interfaces.front();
    // Asked before the member rule, which the wrappers would fail: their Value is plain text or a
    // number, and holdsData accepts neither.
    if (wrapperKindOf(face.iid))
        return true;
    return std::all_of(face.members.begin(), face.members.end(), isDataProperty);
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
    // Takes whatever is not String or Long, so pass only a kind that wrapperKindOf can return.
    default:
        return wire::typeName::WrappedDouble;
    }
}

} // namespace qz::tessaro
