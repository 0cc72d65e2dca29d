#include "platform/LocalTime.h"

#include <windows.h>

#include <array>

#include "platform/DatePattern.h"
#include "platform/UtcTime.h"

namespace quarrow {

namespace {

constexpr int64_t kFileTimeEpoch = 11644473600;        // seconds from 1601 to 1970
constexpr int64_t kLastFileTimeSecond = 910692730085;  // the end of the year 30827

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
  return DaysFromCivil(time.wYear, time.wMonth, time.wDay) * 86400 + time.wHour * 3600 +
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
  const long offset = OffsetAt(secondsSinceEpoch);
  return BreakDownAt(secondsSinceEpoch, offset, offset != StandardOffset(), "", local);
}

bool BreakDownAt(int64_t secondsSinceEpoch, long gmtOffset, int isDst, const char* zone,
                 TLocalTime& local) {
  if (!BreakDownUtc(secondsSinceEpoch + gmtOffset, local.Fields)) {
    return false;
  }
  local.Fields.tm_isdst = isDst;
  local.GmtOffset = gmtOffset;
  local.Zone = zone;
  return true;
}

void AppendShortDate(std::string& text, const std::tm& local, const std::string& pattern) {
  AppendDatePattern(text, local, pattern);
}

}  // namespace quarrow
