#pragma once
// GUID text in the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case).

#include "qzcom/Types.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qz {

std::u16string guidText(const GUID& g);
std::string guidTextUtf8(const GUID& g);
std::optional<GUID> guidFromText(std::u16string_view text);
std::optional<GUID> guidFromText(std::string_view text);

} // namespace qz

template <>
struct std::hash<GUID> {
    std::size_t operator()(const GUID& g) const noexcept {
        std::size_t h = g.Data1 ^ (std::size_t{g.Data2} << 32) ^ (std::size_t{g.Data3} << 48);
        for (unsigned char b : g.Data4)
            h = h * 131 + b;
        return h;
    }
};
