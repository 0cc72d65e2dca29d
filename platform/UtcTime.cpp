/*
 * Converts between day counts and calendar dates by integer arithmetic alone. BreakDownUtc splits
 * the seconds into a day number and a time of day, has CivilFromDays turn the day into a date, and
 * calls DaysFromCivil for the day of the year. Both directions count years from March, which puts
 * the leap day last.
 */
#include "platform/UtcTime.h"

#include <climits>

namespace quarrow {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Rounds down where C++ rounds towards zero, for a positive divisor: -1 / 86400 gives 0, less 1
// for the negative remainder.
int64_t FloorDiv(int64_t value, int64_t divisor) {
  return value / divisor - (value % divisor < 0);
}

}  // namespace

int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  const int64_t era = FloorDiv(year, 400);
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  // For 1970-01-01 the year is 1969 by now and this is 306; era 4 and its year 369 then add up to
  // 719468, so the result is 0.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

namespace {

void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  const int64_t era = FloorDiv(days, 146097);
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shifted = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  month = shifted < 10 ? shifted + 3 : shifted - 9;
  year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2);
}

}  // namespace

bool BreakDownUtc(int64_t secondsSinceEpoch, std::tm& fields) {
  // Keeps days * kSecondsPerDay below from overflowing; the exact limit of the year is checked
  // later.
  constexpr int64_t kFarthest = int64_t{INT_MAX} * 366 * kSecondsPerDay;
  if (secondsSinceEpoch > kFarthest || secondsSinceEpoch < -kFarthest) {
    return false;
  }
  const int64_t days = FloorDiv(secondsSinceEpoch, kSecondsPerDay);
  const int64_t ofDay = secondsSinceEpoch - days * kSecondsPerDay;
  int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilFromDays(days, year, month, day);
  if (year - 1900 > INT_MAX || year - 1900 < INT_MIN) {
    return false;
  }
  fields = {};
  fields.tm_year = static_cast<int>(year - 1900);
  fields.tm_mon = static_cast<int>(month) - 1;
  fields.tm_mday = static_cast<int>(day);
  fields.tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
  // Day 0 was a Thursday, hence 4; day -5 gives -1 + 7 = 6, a Saturday.
  fields.tm_wday = static_cast<int>(days + 4 - FloorDiv(days + 4, 7) * 7);
  fields.tm_hour = static_cast<int>(ofDay / 3600);
  fields.tm_min = static_cast<int>(ofDay / 60 % 60);
  fields.tm_sec = static_cast<int>(ofDay % 60);
  return true;
}

}  // namespace quarrow
