/*
 * Reads the local wall clock and writes a date and time in the locale the environment names.
 * generalDate fills a std::tm from the DateTime, then formats it inside TimeLocale::with, which
 * guards one cached locale with a mutex. The environment is read again at each call, so a changed
 * setting takes effect at the next one.
 */
#include "qzhost/Clock.h"

#include "qzcom/Text.h"
#include "qzhost/GeneralDate.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <locale.h>
#include <mutex>
#include <string>

namespace qz::host {

DateTime SystemClock::now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     local.tm_sec};
}

namespace {

// The locale that decides LC_TIME, by the usual precedence of the environment.
std::string timeLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable set to nothing counts as unset: an empty LC_ALL with LC_TIME=de_DE gives
        // de_DE.
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

// newlocale is too dear for every log line: the locale is kept until the environment names another.
class TimeLocale {
public:
    ~TimeLocale() {
        if (locale_ != nullptr) {
            ::freelocale(locale_);
        }
    }

    template <typename Use>
    auto with(Use use) {
        std::lock_guard lock(mutex_);
        std::string name = timeLocaleName();
        if (locale_ == nullptr || name != name_) {
            locale_t fresh = ::newlocale(LC_TIME_MASK, name.c_str(), nullptr);
            if (fresh == nullptr) {
                fresh = ::newlocale(LC_TIME_MASK, "C", nullptr); // a locale not installed
            }
            if (locale_ != nullptr) {
                ::freelocale(locale_);
            }
            locale_ = fresh;
            // The name asked for is kept even when "C" stands in, so a missing locale is not
            // looked up again at each call.
            name_ = std::move(name);
        }
        // Still under the lock: otherwise another thread could free the locale while it is in use.
        return use(locale_);
    }

private:
    std::mutex mutex_;
    std::string name_;
    locale_t locale_ = nullptr;
};

TimeLocale& timeLocale() {
    static TimeLocale* instance = new TimeLocale; // outlives every static that logs at exit
    return *instance;
}

std::tm toTm(const DateTime& time) {
    using namespace std::chrono;
    const year_month_day date{year{time.year}, month{static_cast<unsigned>(time.month)},
                              day{static_cast<unsigned>(time.day)}};
    const sys_days days{date};
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    // A locale's date pattern may need the weekday (Sunday is 0) or the day of the year, counted
    // from 0: 1 March 2024 gives 31 + 29 = 60.
    tm.tm_wday = static_cast<int>(weekday{days}.c_encoding());
    tm.tm_yday = (days - sys_days{year{time.year} / January / 1}).count();
    tm.tm_isdst = -1;
    return tm;
}

} // namespace

std::u16string generalDate(const DateTime& time) {
    const std::tm tm = toTm(time);
    const bool midnight = time.hour == 0 && time.minute == 0 && time.second == 0;
    char buffer[256];
    const std::size_t length = timeLocale().with([&](locale_t locale) {
        return midnight ? ::strftime_l(buffer, sizeof buffer, "%x", &tm, locale)
                        : ::strftime_l(buffer, sizeof buffer, "%x %X", &tm, locale);
    });
    // When the text does not fit, strftime_l returns 0 and leaves the buffer undefined; reading by
    // length then gives an empty text.
    return qz::fromUtf8(std::string_view(buffer, length));
}

} // namespace qz::host
