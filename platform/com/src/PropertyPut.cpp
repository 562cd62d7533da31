#include "qzcom/PropertyPut.h"

#include "qzcom/Dispatch.h"

namespace qz {

std::optional<PropertyPut> PropertyPut::find(IDispatch* object, DISPID id, WORD kind, bool valueHoldsObject) {
    const InterfaceDesc* desc = describeObject(object);
    if (!desc)
        return std::nullopt;
    // As Invoke chooses: a set for a set; for a let the let, or else the set of an object property
    // when the value holds an object.
    const MemberDesc* member = nullptr;
    if (kind & DISPATCH_PROPERTYPUTREF)
        member = desc->find(id, MemberKind::Set);
    if (!member && (kind & DISPATCH_PROPERTYPUT)) {
        member = desc->find(id, MemberKind::Let);
        if (!member && valueHoldsObject)
            member = desc->find(id, MemberKind::Set);
    }
    if (!member || member->params.size() != 1 || !member->thunk)
        return std::nullopt;
    return PropertyPut(*member);
}

HRESULT PropertyPut::operator()(IDispatch* object, const VARIANT& value) const {
    // A missing value, as Invoke takes it: the default of an optional value, else no call.
    const bool missing = value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND;
    if (missing && !member_->params[0].optional())
        return DISP_E_BADPARAMCOUNT;
    const VARIANT* const arguments[] = {missing ? nullptr : &value};
    const UINT positions[] = {0};
    // The description is of the interface `object` is: the thunk takes it as Invoke passes it.
    return member_->thunk(object, *member_, CallFrame{arguments, positions, nullptr, nullptr}).hr;
}

} // namespace qz
