/*
 * Reads and writes one slot of an instance's value array on behalf of the macro-generated
 * accessors.
 */
#include "LogParam.h"

namespace lumvek {

HRESULT LogParam::get(Member member, SHORT* result) const {
    if (!result)
        return E_POINTER;
    *result = values_[member];
    return S_OK;
}

HRESULT LogParam::put(Member member, SHORT newValue) {
    values_[member] = newValue;
    return S_OK;
}

} // namespace lumvek
