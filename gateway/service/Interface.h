#pragma once
// Interface: the service interface as a class of its own. Creatable, and every member empty:
// the properties return the empty string, the operations an empty reference.

#include "service/ServiceInterfaces.h"

namespace qz::gateway {

class Interface final : public Object<Interface, _Interface> {
public:
    HRESULT get_CodErr(BSTR* result) override;
    HRESULT get_DesErr(BSTR* result) override;

    // One member per row of the operation table; those of _Interface override its members.
#define QZ_OPERATION(member, ...) operation::member::Signature member;
#include "operations/Operations.def"
};

} // namespace qz::gateway
