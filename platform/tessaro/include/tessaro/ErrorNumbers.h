#pragma once
// The error numbers that Tessaro reports through its logger's lastError (the table is
// ErrorNumbers.def; their meanings are listed in platform/tessaro/README.md).

#include <cstdint>

namespace qz::tessaro::err {

#define TESSARO_ERROR(name, number) inline constexpr std::int32_t name = number;
#include "tessaro/ErrorNumbers.def"

// Whether a number is one of those above.
constexpr bool isTessaroNumber(std::int32_t value) noexcept {
    constexpr std::int32_t numbers[] = {
#define TESSARO_ERROR(name, number) number,
#include "tessaro/ErrorNumbers.def"
    };
    for (std::int32_t number : numbers) {
        if (number == value)
            return true;
    }
    return false;
}

// Source of the runtime errors that Tessaro raises.
inline constexpr char16_t Source[] = u"Tessaro";

} // namespace qz::tessaro::err
