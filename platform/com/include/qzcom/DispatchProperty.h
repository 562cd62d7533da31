#pragma once
// Property calls by dispatch identifier, for a caller that looks a name up once and then reads or
// writes many objects of one class. Failures raise RuntimeError as the calls by name do
// (Dispatch.h): the callee's error for DISP_E_EXCEPTION, 424 for no object, 438 for an unknown name.

#include "qzcom/Interfaces.h"
#include "qzcom/Variant.h"

#include <string_view>

namespace qz {

// The dispatch identifier of the member of that name (case ignored).
DISPID memberId(IDispatch* object, std::u16string_view name);

// A property get (DISPATCH_PROPERTYGET).
Variant getPropertyById(IDispatch* object, DISPID id);
// A let (DISPATCH_PROPERTYPUT) or a set (DISPATCH_PROPERTYPUTREF) of the value.
void putPropertyById(IDispatch* object, DISPID id, const Variant& value, WORD kind = DISPATCH_PROPERTYPUT);

} // namespace qz
