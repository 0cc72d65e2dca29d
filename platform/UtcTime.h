#pragma once

#include <cstdint>
#include <ctime>

namespace quarrow {

// The fields of a time in UTC in the proleptic Gregorian calendar, for every year an int holds
// (C libraries differ on times before 1970 and after 3000); false for a time beyond that.
bool BreakDownUtc(int64_t secondsSinceEpoch, std::tm& fields);

// Days from 1970-01-01 to a date of the same calendar.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);

}  // namespace quarrow
