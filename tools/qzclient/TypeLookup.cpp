/*
 * Answers questions about types by linear search through the type libraries of the modules loaded
 * at that moment, so the same question can have another answer once a further library is loaded.
 * Creating a declared object chains the steps: interface identity to class, class to ProgID,
 * ProgID to object.
 */
#include "TypeLookup.h"

#include "Startup.h"

namespace qzclient {

const qz::InterfaceDesc& descriptionOf(IDispatch* object) {
    const qz::InterfaceDesc* desc = qz::describeObject(object);
    if (!desc)
        throw qz::RuntimeError(qz::err::NoAutomation, u"qzclient", qz::errorText(qz::err::NoAutomation));
    return *desc;
}

// Null is an ordinary result, which callers must test for.
const qz::InterfaceDesc* interfaceWithId(const IID& iid) {
    for (const qz::Module* module : qz::loadedModules())
        for (const qz::InterfaceDesc* desc : module->typeLibrary().interfaces)
            if (desc->answers(iid))
                return desc;
    return nullptr;
}

// Classes without a default interface are passed over; the first match wins.
std::optional<DeclaredClass> classOf(const IID& iid) {
    for (const qz::Module* module : qz::loadedModules())
        for (const qz::CoclassDesc& coclass : module->typeLibrary().coclasses)
            if (coclass.defaultInterface && coclass.defaultInterface->answers(iid))
                return DeclaredClass{coclass.name, coclass.progId};
    return std::nullopt;
}

qz::ComPtr<IDispatch> createDeclared(const qz::TypeDesc& type) {
    const std::optional<DeclaredClass> declared = classOf(type.iid);
    if (!declared)
        throw qz::RuntimeError(qz::err::CantCreateObject, u"qzclient",
                               u"no class of the loaded libraries implements " + typeText(type));
    return createByProgId(declared->progId);
}

// The kind is part of the key because the get, let and set of one property are separate members
// sharing a name.
const qz::MemberDesc* findMember(const qz::InterfaceDesc& desc, std::u16string_view name,
                                 qz::MemberKind kind) {
    for (const qz::MemberDesc& member : desc.members)
        if (member.kind == kind && qz::sameName(member.name, name))
            return &member;
    return nullptr;
}

std::u16string typeText(const qz::TypeDesc& type) {
    // An object type without an interface name falls through to the general text.
    if (type.isObject() && !type.interfaceName.empty())
        return std::u16string(type.interfaceName);
    return type.text();
}

} // namespace qzclient
