// The test component's library exports.
#include "qzcom/Module.h"

QZ_COM_LIBRARY()
