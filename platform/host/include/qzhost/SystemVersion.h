#pragma once
// The operating system's version, and GetVersionExA, which the system calls by that name.

#include <cstdint>
#include <string>

namespace qz::host {

struct VersionInfo {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::uint32_t platformId = 0;
    std::string csdVersion; // service-pack text, at most 127 bytes are kept
};

class SystemVersion {
public:
    virtual ~SystemVersion() = default;
    // Fills `info`; false when the version cannot be had, `info` then left alone.
    virtual bool version(VersionInfo& info) = 0;
};

// From uname: platform identifier 2, the kernel's major and minor version, build = patch level.
class UnameSystemVersion final : public SystemVersion {
public:
    bool version(VersionInfo& info) override;
};

// "6.1.0-18-amd64" -> 6, 1, 0; missing parts are 0.
VersionInfo versionFromRelease(const char* release);

} // namespace qz::host

using BOOL = int; // the platform's BOOL: nonzero for success

// The platform's version record; its size is 148.
struct OSVERSIONINFOA {
    std::uint32_t dwOSVersionInfoSize;
    std::uint32_t dwMajorVersion;
    std::uint32_t dwMinorVersion;
    std::uint32_t dwBuildNumber;
    std::uint32_t dwPlatformId;
    char szCSDVersion[128];
};

// Fills the record from the current services' SystemVersion. Fails (returns 0, record
// untouched) for a null pointer or a size field other than sizeof(OSVERSIONINFOA).
extern "C" BOOL GetVersionExA(OSVERSIONINFOA* info);
