#pragma once
// Everything a component library needs from the runtime.

#include "qzcom/Bstr.h"
#include "qzcom/ComPtr.h"
#include "qzcom/Convert.h"
#include "qzcom/Describe.h"
#include "qzcom/Dispatch.h"
#include "qzcom/ErrorInfo.h"
#include "qzcom/Guid.h"
#include "qzcom/Interfaces.h"
#include "qzcom/Members.h"
#include "qzcom/Module.h"
#include "qzcom/Object.h"
#include "qzcom/RuntimeError.h"
#include "qzcom/SafeArray.h"
#include "qzcom/Text.h"
#include "qzcom/Types.h"
#include "qzcom/Variant.h"
