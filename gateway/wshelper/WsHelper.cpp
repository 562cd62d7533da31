#include "wshelper/WsHelper.h"

namespace qz::gateway::WsHelper {

ComPtr<_Parametro> makeParameter(ParameterClass& parameters, std::u16string_view wireName,
                                 const Variant& value, std::u16string_view typeName) {
    if (!value.isObject())
        throw vortak::libraryError(err::ObjectRequired);
    return newParameter(parameters, typeName, wireName, value);
}

ComPtr<_VortakResponse> readReply(_LogHandler* logger, std::u16string& codErr, std::u16string& desErr,
                                  _Parametro* result) {
    captureError(logger, codErr, desErr);
    return takeReply<_VortakResponse>(result);
}

} // namespace qz::gateway::WsHelper
