#pragma once
// Internal to the runtime.

#include <string>

namespace qz::detail {

// The file of the loaded library that holds anchor (a function or an object of it), its links
// resolved where they can be; empty when no loaded library holds it.
std::string libraryFile(const void* anchor);

} // namespace qz::detail
