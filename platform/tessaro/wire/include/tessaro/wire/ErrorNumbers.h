#pragma once
// The error numbers that Tessaro reports through its logger: the one table is the public
// tessaro/ErrorNumbers.h, which the wire layer uses under its own namespace.

#include "tessaro/ErrorNumbers.h"

namespace qz::tessaro::wire {
namespace err = qz::tessaro::err;
} // namespace qz::tessaro::wire
