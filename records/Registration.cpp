// Enters the record classes that the library serves in its class table.

#include "RecordClasses.h"

#define QZ_RECORD_CLASS(family, Class) QZ_REGISTER_RECORD_CLASS(Class)
#include "EnabledRecordClasses.def"
#undef QZ_RECORD_CLASS
