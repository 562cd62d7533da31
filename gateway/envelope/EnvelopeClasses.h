#pragma once
// The classes qz::records::VortakResponse and qz::records::StreamDebitoInformativo.

#include "envelope/EnvelopeInterfaces.h"

#define QZ_RECORD_LIST "envelope/EnvelopeDefinitions.inc"
#include "frame/DefineRecords.h"
#undef QZ_RECORD_LIST
