/*
 * Answers the Windows version call with numbers read from the kernel's release text. GetVersionExA
 * asks the installed services, so a replacement can report another version; the real one goes
 * through uname and versionFromRelease.
 */
#include "qzhost/SystemVersion.h"

#include "qzhost/Services.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>

namespace qz::host {

// "6.8.0-45-generic" gives 6, 8 and 0. Reading stops at the first part that is not a number, and
// later fields keep their initial values.
VersionInfo versionFromRelease(const char* release) {
    VersionInfo info;
    info.platformId = 2;
    std::uint32_t* parts[] = {&info.major, &info.minor, &info.build};
    const char* at = release;
    for (std::uint32_t* part : parts) {
        // Tested first because strtoul would also accept leading spaces or a sign.
        if (*at < '0' || *at > '9') {
            break;
        }
        char* end = nullptr;
        *part = static_cast<std::uint32_t>(std::strtoul(at, &end, 10));
        at = end;
        if (*at != '.') {
            break;
        }
        ++at;
    }
    return info;
}

bool UnameSystemVersion::version(VersionInfo& info) {
    utsname name{};
    if (::uname(&name) != 0) {
        return false;
    }
    info = versionFromRelease(name.release);
    return true;
}

} // namespace qz::host

BOOL GetVersionExA(OSVERSIONINFOA* info) {
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        return 0;
    }
    qz::host::VersionInfo version;
    if (!qz::host::services().systemVersion().version(version)) {
        return 0;
    }
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwBuildNumber = version.build;
    info->dwPlatformId = version.platformId;
    // Cleared first and filled to one byte less than its size, so the text always ends in a zero,
    // even when cut.
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    std::memcpy(info->szCSDVersion, version.csdVersion.data(),
                std::min(version.csdVersion.size(), sizeof info->szCSDVersion - 1));
    return 1;
}
