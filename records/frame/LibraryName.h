#pragma once
// The library's name: the source of every error the library raises itself, and the first part
// of every ProgID it registers.

#include "qzcom/ErrorInfo.h"
#include "qzcom/RuntimeError.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qz::vortak {

inline constexpr std::u16string_view libraryName = u"QZ_VORTAK";

// A runtime error of the platform's number and text, raised by this library.
inline RuntimeError libraryError(std::int32_t number) {
    return RuntimeError(number, std::u16string(libraryName), errorText(number));
}

// The error as this library passes it on: one that names no source is the library's own.
inline RuntimeError withLibrarySource(const RuntimeError& error) {
    if (!error.source().empty())
        return error;
    return RuntimeError(error.number(), std::u16string(libraryName), error.description());
}

} // namespace qz::vortak
