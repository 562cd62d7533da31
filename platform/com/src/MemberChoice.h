#pragma once
// How Invoke reads a call: the member a put means, and an argument left out. Shared by Invoke
// and by the puts made without it (PropertyPut). Internal to the runtime.

#include "qzcom/Describe.h"

namespace qz::detail {

// The member a put of property id means for flags (DISPATCH_PROPERTYPUT and/or
// DISPATCH_PROPERTYPUTREF): a set for a set; for a let the let, or else the set when the value
// holds an object. nullptr when there is none.
const MemberDesc* choosePut(const InterfaceDesc& desc, DISPID id, WORD flags, bool valueHoldsObject);

// An optional argument left out: VT_ERROR DISP_E_PARAMNOTFOUND.
inline bool isMissing(const VARIANT& v) {
    return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND;
}

} // namespace qz::detail
