#pragma once
// The parameter array of an invoke as a wire request: each parameter object's wire name, type
// name and value, in slot order. A wrapper travels as its value (Null when it holds null, Empty
// for no wrapper); a record as its properties in interface order, read through its type
// information; a Variant as its value.
//
// A parameter that does not fit its type name, an unknown type name or a value of a kind the
// wire cannot carry raises qz::RuntimeError err::UnknownName (its message names the slot, never a
// value); an error raised by a caller's object while it is read passes on unchanged.

#include "qzcom/SafeArray.h"
#include "tessaro/wire/Envelope.h"

#include <string_view>

namespace qz::tessaro {

wire::Request readRequest(std::u16string_view operation, SAFEARRAY* parameters);

} // namespace qz::tessaro
