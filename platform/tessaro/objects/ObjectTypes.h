#pragma once
// What the gate needs to know about the classes of the objects it reads and writes.

#include "qzcom/Types.h"
#include "tessaro/wire/TypeNames.h"
#include "tessaro/wire/Value.h"

#include <optional>
#include <string>

namespace qz::tessaro {

// The classes Tessaro serves (servedProgIdPrefixes), as the wire layer takes them.
const wire::ServedTypes& servedTypes();

// The ProgID of the loaded class whose default interface is iid; nothing when none is.
std::optional<std::u16string> progIdOfInterface(const IID& iid);

// The wrapper kind of a declared interface (wrappedString ...); nothing for other interfaces.
std::optional<wire::Value::Kind> wrapperKindOf(const IID& iid);

// "Tessaro.wrappedString" ... for a wrapper kind.
std::u16string_view wrapperTypeName(wire::Value::Kind kind);

} // namespace qz::tessaro
