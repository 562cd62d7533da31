#pragma once
// Interface: the service interface as a class of its own. Creatable, and every member empty:
// the properties return the empty string, the operations an empty reference.

#include "service/ServiceInterfaces.h"

namespace qz::gateway {

class Interface final : public Object<Interface, _Interface> {
public:
    HRESULT get_CodErr(BSTR* result) override;
    HRESULT get_DesErr(BSTR* result) override;

    // One member per row of the operation table that _Interface has.
#define QZ_OPERATION(member, name, logName, trap, route, result, ...)                                        \
    HRESULT member(QZ_FOR_EACH(QZ_OP_PARAMETER_TYPE, __VA_ARGS__) result**) override;
#define QZ_STUB_OPERATION(member, ...)
#include "operations/Operations.def"
};

} // namespace qz::gateway
