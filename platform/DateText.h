#pragma once

#include <cstdint>
#include <string>

#include "platform/LocaleSettings.h"

namespace quarrow {

// A last-write time as the user reads it: the locale's short date, a blank, and hour and minute on
// a 24-hour clock joined by the locale's time separator, in local time (TZ). Every time is
// formatted, before 1970 too; a time the C library cannot break down gives an empty text.
std::string FormatDateText(int64_t secondsSinceEpoch, const TLocaleSettings& locale);

}  // namespace quarrow
