#include "service/Interface.h"

namespace qz::gateway {

namespace {
template <class T>
HRESULT empty(T** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return S_OK;
}
} // namespace

HRESULT Interface::get_CodErr(BSTR* result) {
    return empty(result);
}
HRESULT Interface::get_DesErr(BSTR* result) {
    return empty(result);
}

#define QZ_OPERATION(member, name, logName, trap, route, result, ...)                                        \
    HRESULT Interface::member(QZ_FOR_EACH(QZ_OP_PARAMETER_TYPE, __VA_ARGS__) result** reply) {               \
        return empty(reply);                                                                                 \
    }
#define QZ_STUB_OPERATION(member, ...)
#include "operations/Operations.def"

} // namespace qz::gateway
