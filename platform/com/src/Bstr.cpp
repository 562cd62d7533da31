/*
 * Implements BSTRs as malloc blocks holding a 32-bit byte count, the UTF-16 text and a terminating
 * zero. Callers hold a pointer to the text, so the length is read, and the block freed, by
 * stepping back over the count. All allocation goes through one helper that returns null on
 * failure; allocBstr turns that into std::bad_alloc.
 */
#include "qzcom/Bstr.h"

#include "qzcom/Text.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {
using Prefix = std::uint32_t;

BSTR allocate(LPCOLESTR text, UINT length) {
    // The limit is 1073741822 characters, which keeps the byte count well within the 32-bit prefix
    // and the block size from overflowing.
    if (length >
        (std::numeric_limits<Prefix>::max() - sizeof(Prefix) - sizeof(OLECHAR)) / sizeof(OLECHAR) / 2)
        return nullptr;
    const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
    auto* block = static_cast<unsigned char*>(std::malloc(sizeof(Prefix) + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const auto prefix = static_cast<Prefix>(bytes);
    std::memcpy(block, &prefix, sizeof prefix);
    auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(Prefix));
    // Null text asks for a zero-filled string of the given length.
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    chars[length] = u'\0';
    return chars;
}

// Valid only for a non-null pointer that allocate returned; callers check for null first.
unsigned char* blockOf(BSTR text) {
    return reinterpret_cast<unsigned char*>(text) - sizeof(Prefix);
}
} // namespace

BSTR SysAllocString(LPCOLESTR text) {
    if (!text)
        return nullptr;
    // Stops at the first zero character, whereas SysAllocStringLen keeps embedded zeros.
    return allocate(text, static_cast<UINT>(std::char_traits<char16_t>::length(text)));
}

BSTR SysAllocStringLen(LPCOLESTR text, UINT length) {
    return allocate(text, length);
}

int SysReAllocStringLen(BSTR* target, LPCOLESTR text, UINT length) {
    if (!target)
        return 0;
    // The copy is made before the old string is freed, so text may point into *target, and a
    // failed allocation leaves *target unchanged.
    BSTR fresh = allocate(text, length);
    if (!fresh)
        return 0;
    SysFreeString(*target);
    *target = fresh;
    return 1;
}

void SysFreeString(BSTR text) {
    if (text)
        std::free(blockOf(text));
}

UINT SysStringByteLen(BSTR text) {
    if (!text)
        return 0;
    Prefix bytes;
    std::memcpy(&bytes, blockOf(text), sizeof bytes);
    return bytes;
}

UINT SysStringLen(BSTR text) {
    // The prefix counts bytes: "abc" stores 6 and gives 3.
    return SysStringByteLen(text) / sizeof(OLECHAR);
}

namespace qz {

BSTR allocBstr(std::u16string_view text) {
    BSTR b = allocate(text.data(), static_cast<UINT>(text.size()));
    if (!b)
        throw std::bad_alloc();
    return b;
}

std::string Bstr::utf8() const {
    return toUtf8(view());
}

} // namespace qz
