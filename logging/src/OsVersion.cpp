/*
 * Names a Windows version by searching an ordered table with wildcards for the platform id, major
 * and minor number of a version record.
 */
#include "OsVersion.h"

#include <cstring>

namespace lumvek {

namespace {

constexpr long any = -1;

struct VersionRow {
    long platformId;
    long major;
    long minor;
    std::u16string_view name;
};

// The first matching row names the version.
constexpr VersionRow versionTable[] = {
    {1, any, 0, u"95"},   {1, any, 10, u"98"}, {1, any, any, u""},
    {2, 3, any, u"3.51"}, {2, 4, any, u"4.0"}, {2, 5, 0, u"2000"},
    {2, 5, 1, u"WinXP"},  {2, any, any, u""},  {any, any, any, u"Versione sconosciuta"},
};

bool matches(long wanted, std::uint32_t actual) {
    return wanted == any || static_cast<std::uint32_t>(wanted) == actual;
}

} // namespace

// Specific rows must stand before the wildcard rows of their platform. For example, 2/5/2 passes
// the rows for 2000 and WinXP and stops at the row 2/any/any, which gives the empty text.
std::u16string osVersionName(const OSVERSIONINFOA& info) {
    for (const VersionRow& row : versionTable)
        if (matches(row.platformId, info.dwPlatformId) && matches(row.major, info.dwMajorVersion) &&
            matches(row.minor, info.dwMinorVersion))
            return std::u16string(row.name);
    // Reached only if the table loses its last row, which matches every record.
    return {};
}

static_assert(sizeof(OSVERSIONINFOA) == 148);

std::u16string currentOsVersion() {
    // Zeroed first: if the call fills nothing, platform id 0 matches only the last row.
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    std::memset(info.szCSDVersion, ' ', sizeof info.szCSDVersion);
    (void)GetVersionExA(&info);
    return osVersionName(info);
}

bool lacksEventLog(std::u16string_view osVersion) {
    return osVersion == u"95" || osVersion == u"98" || osVersion == u"Versione sconosciuta";
}

} // namespace lumvek
