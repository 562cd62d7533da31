#pragma once
// The logging library Lumvek: its interfaces, and the functions with which a library that
// links Lumvek.so creates its classes directly. Without linking, create them by ProgID
// through the runtime (progIdLogHandler, ...).

#include "lumvek/ErrStruct.h"
#include "lumvek/Export.h"
#include "lumvek/Identities.h"
#include "lumvek/LogConstants.h"
#include "lumvek/LogEnvironment.h"
#include "lumvek/LogHandler.h"
#include "lumvek/LogParam.h"
#include "qzcom/ComPtr.h"

namespace lumvek {

LUMVEK_API qz::ComPtr<_LogParam> createLogParam();
LUMVEK_API qz::ComPtr<_LogEnvironment> createLogEnvironment();
LUMVEK_API qz::ComPtr<_LogHandler> createLogHandler();

} // namespace lumvek
