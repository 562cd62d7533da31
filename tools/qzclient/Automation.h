#pragma once
// Late-bound calls through IDispatch alone, as a script host makes them: names resolved by
// GetIDsOfNames (case ignored), then Invoke. A failure raises qz::RuntimeError with the
// callee's number, source and description.

#include "qzcom/Com.h"

#include <string>
#include <string_view>
#include <vector>

namespace qzclient {

// Calls member with every argument named: names[i] is the name of arguments[i] as the host
// writes it. The arguments are passed as they are (a by-reference VARIANT lets the callee
// change the host's variable).
qz::Variant invokeNamed(IDispatch* object, std::u16string_view member, WORD flags,
                        const std::vector<std::u16string>& names, std::vector<VARIANT>& arguments);

// Reads a property by its dispatch identifier.
qz::Variant getById(IDispatch* object, DISPID id);

} // namespace qzclient
