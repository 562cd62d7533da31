// The descriptions of the interfaces of every record class of the library.

#include "RecordInterfaces.h"

#define QZ_RECORD_LIST "RecordDefinitionFiles.inc"
#include "frame/DescribeRecords.h"
#undef QZ_RECORD_LIST
