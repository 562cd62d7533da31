#pragma once
// The record classes qz::records::<Class>, one per definition file.

#include "RecordInterfaces.h"

#define QZ_RECORD_LIST "RecordDefinitionFiles.inc"
#include "frame/DefineRecords.h"
#undef QZ_RECORD_LIST
