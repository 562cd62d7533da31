/*
 * Converts GUIDs to braced upper-case text in UTF-8 or UTF-16 and back, leaving the reading to
 * parseGuid.
 */
#include "qzcom/Guid.h"

#include <cstdio>

namespace qz {

std::string guidTextUtf8(const GUID& g) {
    // The text takes 38 characters, which leaves room for the terminator.
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), static_cast<unsigned>(g.Data2),
                  static_cast<unsigned>(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

std::u16string guidText(const GUID& g) {
    const std::string t = guidTextUtf8(g);
    // The text is plain ASCII, so each char widens to one UTF-16 unit.
    return std::u16string(t.begin(), t.end());
}

std::optional<GUID> guidFromText(std::u16string_view text) {
    GUID g{};
    if (!parseGuid(text, g))
        return std::nullopt;
    return g;
}

std::optional<GUID> guidFromText(std::string_view text) {
    GUID g{};
    if (!parseGuid(text, g))
        return std::nullopt;
    return g;
}

} // namespace qz
