#pragma once
// The open-addressing tables of the runtime (member names and identifiers, classes by ProgID and
// CLSID). Internal to the runtime.

#include <cstddef>

namespace qz::detail {

// The slot count of a table for that many entries: a power of two, at least twice the entries,
// so that a probe always reaches a free slot.
inline std::size_t tableSize(std::size_t entries) {
    std::size_t size = 8;
    while (size < entries * 2)
        size *= 2;
    return size;
}

} // namespace qz::detail
