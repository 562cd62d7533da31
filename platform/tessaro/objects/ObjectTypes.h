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

// Whether the objects of the class with this ProgID, once loaded, carry data and nothing else, as
// the objects of a reply must: the value wrappers, and every class whose default interface is
// built as the record frame builds one, each member a property read by a get and written by a
// set of an object or a let of a Variant or of bytes (the records, the response envelope, the
// stream, the resource report). A class with a method, or with a property of plain text or
// numbers (the entry class, the stub, the gate, the configuration reader, the parameter object),
// does more, and is not.
bool carriesDataOnly(std::u16string_view progId);

// The wrapper kind of a declared interface (wrappedString ...); nothing for other interfaces.
std::optional<wire::Value::Kind> wrapperKindOf(const IID& iid);

// "Tessaro.wrappedString" ... for a wrapper kind.
std::u16string_view wrapperTypeName(wire::Value::Kind kind);

} // namespace qz::tessaro
