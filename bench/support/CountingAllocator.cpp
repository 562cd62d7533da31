/*
 * Defines malloc and its kin under their standard names, forwards each request to the C library's
 * own entry points and, while a flag is set, tracks the usable size of the blocks. Allocations
 * report to added and releases to removed, while realloc takes the old size off itself. The
 * running sum and its peak are atomics because any thread may allocate at any time.
 */
#include "CountingAllocator.h"

#include <atomic>
#include <cerrno>
#include <malloc.h>

extern "C" {
// Calling plain malloc or free from the functions below would come back to the replacements and
// recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<bool> counting{false};
// Can fall below zero: a block allocated before counting began is subtracted when freed during it.
// The peak starts at 0 and only rises.
std::atomic<long long> live{0};
std::atomic<long long> highest{0};

void added(void* block) {
    if (block == nullptr || !counting.load(std::memory_order_relaxed))
        return;
    const long long now =
        live.fetch_add(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed) +
        static_cast<long long>(malloc_usable_size(block));
    long long seen = highest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this value is stored or another thread
    // has recorded one at least as high.
    while (now > seen && !highest.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void removed(void* block) {
    if (block != nullptr && counting.load(std::memory_order_relaxed))
        live.fetch_sub(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
}

} // namespace

namespace qz::bench {

void startCounting() {
    live = 0;
    highest = 0;
    // Set last, so that nothing counted is wiped by the two resets.
    counting = true;
}

long long stopCounting() {
    counting = false;
    return highest.load();
}

} // namespace qz::bench

extern "C" {

void* malloc(std::size_t size) {
    void* block = __libc_malloc(size);
    added(block);
    return block;
}

void* calloc(std::size_t count, std::size_t size) {
    void* block = __libc_calloc(count, size);
    added(block);
    return block;
}

void* realloc(void* block, std::size_t size) {
    // Read once, so that measuring the old size and subtracting it follow the same decision even
    // if the flag changes in between.
    const bool wasCounting = counting.load(std::memory_order_relaxed);
    const long long before =
        block != nullptr && wasCounting ? static_cast<long long>(malloc_usable_size(block)) : 0;
    void* moved = __libc_realloc(block, size);
    // A null result for size 0 is not treated as a failure: the old size still comes off and added
    // ignores the null.
    if (moved == nullptr && size != 0)
        return nullptr; // the old block stays as it was
    if (wasCounting)
        live.fetch_sub(before, std::memory_order_relaxed);
    added(moved);
    return moved;
}

void free(void* block) {
    // Must come before the release, since the size is read from the block itself.
    removed(block);
    __libc_free(block);
}

void* memalign(std::size_t alignment, std::size_t size) {
    void* block = __libc_memalign(alignment, size);
    added(block);
    return block;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
    // A power of two shares no bit with the number below it: 24 & 23 is 16, so 24 is refused.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* block = memalign(alignment, size);
    if (block == nullptr)
        return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(std::size_t size) {
    return memalign(4096, size);
}

void* pvalloc(std::size_t size) {
    // Rounds up to whole 4096-byte units: 5000 becomes 8192.
    return memalign(4096, (size + 4095) & ~std::size_t{4095});
}

} // extern "C"
