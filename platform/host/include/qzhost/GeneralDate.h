#pragma once
// The general date format: the short date of the user's LC_TIME locale, a blank and its
// long time (strftime %x and %X); at exactly midnight only the date.
// Under it_IT.UTF-8: "25/12/2026 20:35:31", and "25/12/2026" at midnight.

#include "qzhost/Clock.h"

#include <string>

namespace qz::host {

std::u16string generalDate(const DateTime& time);

} // namespace qz::host
