#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace quarrow {

// A time broken down in the system's time zone, with the zone's offset from UTC then in force.
struct TLocalTime {
  std::tm Fields{};
  long GmtOffset = 0;  // seconds east of UTC
  const char* Zone = "";
};

// False when the system cannot break the time down.
bool BreakDown(int64_t secondsSinceEpoch, TLocalTime& local);

// What BreakDown gives for a time at which the zone with that offset, summer-time flag and name
// is in force (as BreakDown told for another time); false beyond the years an int holds.
bool BreakDownAt(int64_t secondsSinceEpoch, long gmtOffset, int isDst, const char* zone,
                 TLocalTime& local);

// Appends the date of `local` as the strftime pattern gives it.
void AppendShortDate(std::string& text, const std::tm& local, const std::string& pattern);

}  // namespace quarrow
