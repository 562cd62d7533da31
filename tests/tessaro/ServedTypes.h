#pragma once
// The classes the component layer serves, handed to the wire layer as the gate hands them.

#include "tessaro/Identities.h"
#include "tessaro/wire/TypeNames.h"

namespace qz::tessaro::wire::test {

inline const ServedTypes served{servedProgIdPrefixes};

} // namespace qz::tessaro::wire::test
