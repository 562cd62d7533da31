#pragma once
// What qzclient learns from type information: the descriptions that objects give through
// GetTypeInfo, and the type libraries of the component libraries loaded in the process, which
// name the class (and so the ProgID) behind a declared interface.

#include "qzcom/Com.h"

#include <optional>
#include <string>
#include <string_view>

namespace qzclient {

// The type information of an object; an object without any raises error 430.
const qz::InterfaceDesc& descriptionOf(IDispatch* object);

// The interface with this identity, from the type libraries of the loaded libraries.
const qz::InterfaceDesc* interfaceWithId(const IID& iid);

// The class whose default interface is iid, from the same type libraries.
struct DeclaredClass {
    std::u16string name;
    std::u16string progId;
};
std::optional<DeclaredClass> classOf(const IID& iid);

// A new object of a declared object type, created by the ProgID of its class.
qz::ComPtr<IDispatch> createDeclared(const qz::TypeDesc& type);

// The first member of that name (case ignored) and kind; null when there is none.
const qz::MemberDesc* findMember(const qz::InterfaceDesc& desc, std::u16string_view name,
                                 qz::MemberKind kind);

// The declared type as it is written: the interface's name for an object, else the automation type.
std::u16string typeText(const qz::TypeDesc& type);

} // namespace qzclient
