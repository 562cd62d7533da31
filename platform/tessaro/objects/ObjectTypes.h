#pragma once
// What the gate needs to know about the classes of the objects it reads and writes.

#include "qzcom/ComPtr.h"
#include "qzcom/Describe.h"
#include "qzcom/Variant.h"
#include "tessaro/wire/Value.h"

#include <optional>
#include <string>

namespace qz::tessaro {

// The ProgID of the loaded class whose default interface is iid; nothing when none is.
std::optional<std::u16string> progIdOfInterface(const IID& iid);

// The wrapper kind of a declared interface (wrappedString ...); nothing for other interfaces.
std::optional<wire::Value::Kind> wrapperKindOf(const IID& iid);

// "Tessaro.wrappedString" ... for a wrapper kind.
std::u16string_view wrapperTypeName(wire::Value::Kind kind);

// A property get through IDispatch::Invoke; raises the callee's error.
Variant readProperty(IDispatch* object, DISPID id);
// The dispatch identifier of the property of that name (case ignored); raises 438 for an unknown name.
DISPID propertyId(IDispatch* object, const std::u16string& name);
// A let (DISPATCH_PROPERTYPUT) or set (DISPATCH_PROPERTYPUTREF) of a property; raises the callee's error.
void writeProperty(IDispatch* object, DISPID id, const Variant& value, WORD kind);

// A name for messages: printable ASCII, at most 64 characters.
std::string nameText(std::u16string_view name);

} // namespace qz::tessaro
