#pragma once
// WsHelper: the two shared procedures that some operations run in place of the inline steps of
// the common call sequence. Neither traps an error: a runtime error goes to the calling operation.

#include "service/GateCalls.h"

namespace qz::gateway::WsHelper {

// The parameter procedure: a new parameter object with its five settings (type name, wire
// name, value, empty auxiliary text, auxiliary number 0). value must hold an object reference.
// The objects come from `parameters`, which the caller keeps from call to call.
ComPtr<_Parametro> makeParameter(ParameterClass& parameters, std::u16string_view wireName,
                                 const Variant& value, std::u16string_view typeName);

// The reply procedure: the error capture into codErr and desErr, then the reply as a
// VortakResponse, or null for no result object and a Null or Empty value.
ComPtr<_VortakResponse> readReply(_LogHandler* logger, std::u16string& codErr, std::u16string& desErr,
                                  _Parametro* result);

} // namespace qz::gateway::WsHelper
