/*
 * Checks how a date and time are written under the locale that the environment names. The tests
 * change LC_ALL and LC_TIME between calls, so generalDate() has to follow the values current at
 * each call. Italian cases need that locale installed.
 */
#include "qzhost/GeneralDate.h"

#include "support/ScopedEnv.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <locale.h>

namespace {

using qz::host::DateTime;
using qz::host::generalDate;
using qz::testsupport::ScopedEnv;

bool localeInstalled(const char* name) {
    // newlocale returns null for an unknown name and leaves the process's own locale alone.
    locale_t probe = ::newlocale(LC_TIME_MASK, name, nullptr);
    if (probe != nullptr) {
        ::freelocale(probe);
    }
    return probe != nullptr;
}

TEST(GeneralDate, ItalianShortDateBlankLongTimeAndNoTimeAtMidnight) {
    if (!localeInstalled("it_IT.UTF-8")) {
        GTEST_SKIP() << "the it_IT.UTF-8 locale is not installed (scripts/setup generates it)";
    }
    // LC_ALL would override LC_TIME, so it is unset first.
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv time("LC_TIME", "it_IT.UTF-8");
    EXPECT_EQ(generalDate(DateTime{2026, 12, 25, 20, 35, 31}), u"25/12/2026 20:35:31");
    EXPECT_EQ(generalDate(DateTime{2026, 1, 2, 3, 4, 5}), u"02/01/2026 03:04:05");
    // Exactly midnight drops the time; one second later it is written in full.
    EXPECT_EQ(generalDate(DateTime{2026, 12, 25, 0, 0, 0}), u"25/12/2026");
    EXPECT_EQ(generalDate(DateTime{2026, 12, 25, 0, 0, 1}), u"25/12/2026 00:00:01");
}

TEST(GeneralDate, FollowsTheEnvironmentAndFallsBackToC) {
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv time("LC_TIME", "C");
    EXPECT_EQ(generalDate(DateTime{2026, 12, 25, 20, 35, 31}), u"12/25/26 20:35:31");
    ScopedEnv missing("LC_TIME", "xx_NOWHERE.UTF-8");
    EXPECT_EQ(generalDate(DateTime{2026, 12, 25, 20, 35, 31}), u"12/25/26 20:35:31");
    if (localeInstalled("it_IT.UTF-8")) {
        ScopedEnv overriding("LC_ALL", "it_IT.UTF-8"); // LC_ALL wins over LC_TIME
        EXPECT_EQ(generalDate(DateTime{2026, 12, 25, 20, 35, 31}), u"25/12/2026 20:35:31");
    }
}

} // namespace
