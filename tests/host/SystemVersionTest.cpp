/*
 * Checks GetVersionExA against the running kernel and against scripted answers, plus the parser
 * that turns a kernel release text into numbers. The kernel test expects the call to agree with
 * uname's release as versionFromRelease reads it; the scripted test installs ScriptedServices and
 * changes its answer between calls. A record must carry its size before the call, which
 * freshRecord takes care of.
 */
#include "qzhost/ScriptedServices.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/utsname.h>

namespace {

using qz::host::versionFromRelease;

// The spaces make leftovers visible: an empty szCSDVersion afterwards can only come from a
// terminator the call wrote.
OSVERSIONINFOA freshRecord() {
    OSVERSIONINFOA record{};
    record.dwOSVersionInfoSize = 148;
    std::memset(record.szCSDVersion, ' ', sizeof record.szCSDVersion);
    return record;
}

TEST(SystemVersion, RecordHasThePlatformsSize) {
    EXPECT_EQ(sizeof(OSVERSIONINFOA), 148u);
}

TEST(SystemVersion, RealVersionIsTheKernelsUnderPlatformTwo) {
    utsname name{};
    ASSERT_EQ(::uname(&name), 0);
    const qz::host::VersionInfo kernel = versionFromRelease(name.release);
    OSVERSIONINFOA record = freshRecord();
    ASSERT_NE(GetVersionExA(&record), 0);
    EXPECT_EQ(record.dwPlatformId, 2u);
    EXPECT_EQ(record.dwMajorVersion, kernel.major);
    EXPECT_EQ(record.dwMinorVersion, kernel.minor);
    // Unreadable text parses as 0, so two zero versions would also match above; this rules that
    // out.
    EXPECT_GE(record.dwMajorVersion, 2u);
    EXPECT_STREQ(record.szCSDVersion, "");
}

TEST(SystemVersion, ReleaseTextsAreRead) {
    struct Case {
        const char* release;
        std::uint32_t major, minor, build;
    };
    // Reading stops at the first part that is not a number: "x.1" gives 0, 0, 0 and not 0, 1, 0. A
    // fourth number is dropped.
    const Case cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},
        {"5.15.153.1-microsoft", 5, 15, 153},
        {"4.4", 4, 4, 0},
        {"6", 6, 0, 0},
        {"", 0, 0, 0},
        {"x.1", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const qz::host::VersionInfo info = versionFromRelease(c.release);
        EXPECT_EQ(info.platformId, 2u);
        EXPECT_EQ(info.major, c.major) << c.release;
        EXPECT_EQ(info.minor, c.minor) << c.release;
        EXPECT_EQ(info.build, c.build) << c.release;
    }
}

TEST(SystemVersion, ScriptedValuesAndRefusals) {
    qz::host::ScriptedServices scripted;
    scripted.install();
    scripted.systemVersion().info = {5, 1, 2600, 2, "Service Pack 3"};
    OSVERSIONINFOA record = freshRecord();
    ASSERT_NE(GetVersionExA(&record), 0);
    EXPECT_EQ(record.dwMajorVersion, 5u);
    EXPECT_EQ(record.dwMinorVersion, 1u);
    EXPECT_EQ(record.dwBuildNumber, 2600u);
    EXPECT_EQ(record.dwPlatformId, 2u);
    EXPECT_STREQ(record.szCSDVersion, "Service Pack 3");

    scripted.systemVersion().info.csdVersion = std::string(300, 'p'); // kept to the field
    ASSERT_NE(GetVersionExA(&record), 0);
    // 148 bytes less five 4-byte fields leave 128 for the text: 127 characters and the terminator.
    EXPECT_EQ(std::strlen(record.szCSDVersion), 127u);

    scripted.systemVersion().succeeds = false;
    OSVERSIONINFOA untouched = freshRecord();
    EXPECT_EQ(GetVersionExA(&untouched), 0);
    EXPECT_EQ(untouched.dwPlatformId, 0u);

    // Back to success, so that the refusal below comes from the size alone.
    scripted.systemVersion().succeeds = true;
    OSVERSIONINFOA wrongSize = freshRecord();
    wrongSize.dwOSVersionInfoSize = 156;
    EXPECT_EQ(GetVersionExA(&wrongSize), 0);
    EXPECT_EQ(wrongSize.dwMajorVersion, 0u);
    EXPECT_EQ(GetVersionExA(nullptr), 0);
}

} // namespace
