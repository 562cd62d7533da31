#pragma once
// A property put found once for a class and then made on many of its objects: the member that
// Invoke would choose for a let or a set of the property, called straight through the call thunk
// of its description, without Invoke's handling of DISPPARAMS. For objects of the runtime's own
// classes, whose dispatch interface has a description (describeObject).
//
//   const std::optional<qz::PropertyPut> put =
//       qz::PropertyPut::find(first, id, DISPATCH_PROPERTYPUTREF, true);
//   for (IDispatch* record : records) // each of the same class as `first`
//       check((*put)(record, value));

#include "qzcom/Describe.h"
#include "qzcom/Interfaces.h"

#include <optional>

namespace qz {

class PropertyPut {
public:
    // The put of property `id` that Invoke would call for `kind` (DISPATCH_PROPERTYPUT or
    // DISPATCH_PROPERTYPUTREF) and a value that holds an object or not; nothing when the object has
    // no description, or no such put that takes the value alone (Invoke then decides).
    static std::optional<PropertyPut> find(IDispatch* object, DISPID id, WORD kind, bool valueHoldsObject);

    // Puts `value` on `object`, the dispatch interface of an object of the class it was found for:
    // the member's HRESULT (with its error information as it left it), or the DISP_E code of a value
    // that does not convert, as Invoke gives them.
    HRESULT operator()(IDispatch* object, const VARIANT& value) const;

private:
    explicit PropertyPut(const MemberDesc& member)
        : member_(&member) {}
    const MemberDesc* member_;
};

} // namespace qz
