#pragma once
// A counting allocator for the benchmarks that measure memory: linked into a benchmark, it takes
// the place of malloc and its kin for the whole process (every library included) and, while
// counting, adds up the bytes of each block as the allocator reserved it (malloc_usable_size) and
// keeps the highest point of that sum. The blocks themselves come from the C library as ever.

#include <cstddef>

namespace qz::bench {

// Starts counting from zero: what is allocated from now on, less what is freed.
void startCounting();
// Stops counting; the highest point reached since startCounting, in bytes (never below 0).
long long stopCounting();

} // namespace qz::bench
