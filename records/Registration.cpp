// Enters every record class of the library in its class table.

#include "RecordClasses.h"

#define QZ_RECORD_CLASS(family, Class) QZ_REGISTER_RECORD_CLASS(Class)
#include "RecordClasses.def"
#undef QZ_RECORD_CLASS
