/*
 * Declares the envelope's interfaces by expanding their shared definition list.
 */
#pragma once
// _VortakResponse and _StreamDebitoInformativo.

#include "tessaro/Wrappers.h"

#define QZ_RECORD_LIST "envelope/EnvelopeDefinitions.inc"
#include "frame/DeclareRecords.h"
#undef QZ_RECORD_LIST
