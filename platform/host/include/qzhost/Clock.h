#pragma once
// The current local date and time, and its text in the general date format.

#include <compare>

namespace qz::host {

// A local civil date and time, to the second.
struct DateTime {
    int year = 1899;
    int month = 12; // 1..12
    int day = 30;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() = 0;
};

class SystemClock final : public Clock {
public:
    DateTime now() override;
};

} // namespace qz::host
