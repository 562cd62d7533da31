#pragma once
// The interfaces of every record class of the library (_Visita, _Tabella, ...), declared from
// their definition files: the operations name them as parameter types.

#include "tessaro/Wrappers.h"

#define QZ_RECORD_LIST "RecordDefinitionFiles.inc" // generated from RecordClasses.def
#include "frame/DeclareRecords.h"
#undef QZ_RECORD_LIST
