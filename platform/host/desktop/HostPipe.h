#pragma once
// The helpers' standard output, which is the host's end of their pipe or socket.

#include <string_view>

namespace qz::host::desktop {

// Writes all of `bytes` to standard output; false once the host has gone (or the write fails).
bool writeToHost(std::string_view bytes);

} // namespace qz::host::desktop
