#include "qzcom/PropertyPut.h"

#include "MemberChoice.h"
#include "qzcom/Dispatch.h"

namespace qz {

std::optional<PropertyPut> PropertyPut::find(IDispatch* object, DISPID id, WORD kind, bool valueHoldsObject) {
    const InterfaceDesc* desc = describeObject(object);
    if (!desc)
        return std::nullopt;
    const MemberDesc* member = detail::choosePut(*desc, id, kind, valueHoldsObject); // as Invoke chooses
    if (!member || member->params.size() != 1 || !member->thunk)
        return std::nullopt;
    return PropertyPut(*member);
}

HRESULT PropertyPut::operator()(IDispatch* object, const VARIANT& value) const {
    // A missing value, as Invoke takes it: the default of an optional value, else no call.
    const bool missing = detail::isMissing(value);
    if (missing && !member_->params[0].optional())
        return DISP_E_BADPARAMCOUNT;
    const VARIANT* const arguments[] = {missing ? nullptr : &value};
    const UINT positions[] = {0};
    // The description is of the interface `object` is: the thunk takes it as Invoke passes it.
    return member_->thunk(object, *member_, CallFrame{arguments, positions, nullptr, nullptr}).hr;
}

} // namespace qz
