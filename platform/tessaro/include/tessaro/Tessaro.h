#pragma once
// The gateway framework Tessaro: its interfaces, identities and error numbers. Its classes are
// created by ProgID through the component runtime, which loads Tessaro.so:
//   auto gate = qz::createObject<_PortaDelegata>(progIdPortaDelegata);

#include "tessaro/ErrorNumbers.h"
#include "tessaro/Gate.h"
#include "tessaro/Identities.h"
#include "tessaro/Parametro.h"
#include "tessaro/Results.h"
#include "tessaro/Wrappers.h"
