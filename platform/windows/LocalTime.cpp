#include "platform/LocalTime.h"

#include <windows.h>

#include <array>
#include <climits>

#include "platform/DatePattern.h"

namespace quarrow {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kFileTimeEpoch = 11644473600;        // seconds from 1601 to 1970
constexpr int64_t kLastFileTimeSecond = 910692730085;  // the end of the year 30827

int64_t FloorDiv(int64_t value, int64_t divisor) {
  return value / divisor - (value % divisor < 0);
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, and back.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  const int64_t era = FloorDiv(year, 400);
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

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

const TIME_ZONE_INFORMATION& TimeZone() {
  static const TIME_ZONE_INFORMATION zone = [] {
    TIME_ZONE_INFORMATION info{};
    GetTimeZoneInformation(&info);
    return info;
  }();
  return zone;
}

long StandardOffset() {
  return -(TimeZone().Bias + TimeZone().StandardBias) * 60;
}

// The zone's rules for a year, read from the system's zone data once for each year a thread meets
// (64 years at a time): reading them costs far more than the conversion.
const TIME_ZONE_INFORMATION* RulesOf(WORD year) {
  struct TSlot {
    WORD Year = 0;
    TIME_ZONE_INFORMATION Rules{};
  };
  thread_local std::array<TSlot, 64> slots;
  TSlot& slot = slots[year % slots.size()];
  if (slot.Year != year) {
    slot.Year = 0;
    if (!GetTimeZoneInformationForYear(year, nullptr, &slot.Rules)) {
      return nullptr;
    }
    slot.Year = year;
  }
  return &slot.Rules;
}

int64_t SecondsOf(const SYSTEMTIME& time) {
  return DaysFromCivil(time.wYear, time.wMonth, time.wDay) * kSecondsPerDay + time.wHour * 3600 +
         time.wMinute * 60 + time.wSecond;
}

// Seconds east of UTC at that time, by the zone's rules for its year; years the system keeps no
// rules for (before 1601, after 30827) take the zone's standard offset.
long OffsetAt(int64_t secondsSinceEpoch) {
  const long standard = StandardOffset();
  if (secondsSinceEpoch < -kFileTimeEpoch || secondsSinceEpoch > kLastFileTimeSecond) {
    return standard;
  }
  const auto ticks = static_cast<ULONGLONG>(secondsSinceEpoch + kFileTimeEpoch) * 10000000;
  const FILETIME fileTime{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (!FileTimeToSystemTime(&fileTime, &utc)) {
    return standard;
  }
  const TIME_ZONE_INFORMATION* rules = RulesOf(utc.wYear);
  if (rules == nullptr || !SystemTimeToTzSpecificLocalTime(rules, &utc, &local)) {
    return standard;
  }
  return static_cast<long>(SecondsOf(local) - SecondsOf(utc));
}

}  // namespace

bool BreakDown(int64_t secondsSinceEpoch, TLocalTime& local) {
  constexpr int64_t kFarthest = int64_t{INT_MAX} * 366 * kSecondsPerDay;
  if (secondsSinceEpoch > kFarthest || secondsSinceEpoch < -kFarthest) {
    return false;
  }
  const long offset = OffsetAt(secondsSinceEpoch);
  const int64_t seconds = secondsSinceEpoch + offset;
  const int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const int64_t ofDay = seconds - days * kSecondsPerDay;
  int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilFromDays(days, year, month, day);
  if (year - 1900 > INT_MAX || year - 1900 < INT_MIN) {
    return false;
  }
  std::tm& fields = local.Fields;
  fields = {};
  fields.tm_year = static_cast<int>(year - 1900);
  fields.tm_mon = static_cast<int>(month) - 1;
  fields.tm_mday = static_cast<int>(day);
  fields.tm_yday = static_cast<int>(days - DaysFromCivil(year, 1, 1));
  fields.tm_wday = static_cast<int>(FloorDiv(days + 4, 7) * -7 + days + 4);
  fields.tm_hour = static_cast<int>(ofDay / 3600);
  fields.tm_min = static_cast<int>(ofDay / 60 % 60);
  fields.tm_sec = static_cast<int>(ofDay % 60);
  fields.tm_isdst = offset != StandardOffset();
  local.GmtOffset = offset;
  local.Zone = "";
  return true;
}

void AppendShortDate(std::string& text, const std::tm& local, const std::string& pattern) {
  AppendDatePattern(text, local, pattern);
}

}  // namespace quarrow
