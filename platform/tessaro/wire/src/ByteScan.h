#pragma once
// Going through the bytes of a document 16 at a time, where the processor has the instructions
// for it (SSE2), one at a time elsewhere: the next byte of interest in a stretch, and ASCII made
// UTF-16.

#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz::tessaro::wire::scan {

// The first byte in [from, end) that is one of Bytes, or (with Controls) below 0x20 or beyond
// ASCII; end when there is none.
template <bool Controls, char... Bytes>
const char* findFirst(const char* from, const char* end) noexcept {
#if defined(__SSE2__)
    while (end - from >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        __m128i hit = Controls ? _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)) : _mm_setzero_si128();
        ((hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(Bytes)))), ...);
        if (const int mask = _mm_movemask_epi8(hit))
            return from + __builtin_ctz(static_cast<unsigned>(mask));
        from += 16;
    }
#endif
    for (; from < end; ++from) {
        const char c = *from;
        if ((Controls && (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80)) ||
            ((c == Bytes) || ...))
            return from;
    }
    return end;
}

// Whether the 16 bytes at `from` are ASCII none of which is '&'; if so, they are written at `to`
// as 16 UTF-16 units.
inline bool widenSixteen(const char* from, char16_t* to) noexcept {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    if (_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')))) != 0)
        return false;
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(v, zero));
    return true;
#else
    for (int k = 0; k < 16; ++k) {
        const auto c = static_cast<unsigned char>(from[k]);
        if (c >= 0x80 || c == '&')
            return false;
    }
    for (int k = 0; k < 16; ++k)
        to[k] = static_cast<unsigned char>(from[k]);
    return true;
#endif
}

// Whether the 16 bytes at `from` are ASCII none of which is '&'.
inline bool plainSixteen(const char* from) noexcept {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    return _mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, _mm_set1_epi8('&')))) == 0;
#else
    for (int k = 0; k < 16; ++k) {
        const auto c = static_cast<unsigned char>(from[k]);
        if (c >= 0x80 || c == '&')
            return false;
    }
    return true;
#endif
}

} // namespace qz::tessaro::wire::scan
