/*
 * Fills in local times, either by the system's zone rules or at an offset the caller already
 * knows, and formats dates from them.
 */
#include "platform/LocalTime.h"

#include "platform/UtcTime.h"

namespace quarrow {

bool BreakDown(int64_t secondsSinceEpoch, TLocalTime& local) {
  const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
  if (localtime_r(&time, &local.Fields) == nullptr) {
    return false;
  }
  local.GmtOffset = local.Fields.tm_gmtoff;
  local.Zone = local.Fields.tm_zone ? local.Fields.tm_zone : "";
  return true;
}

bool BreakDownAt(int64_t secondsSinceEpoch, long gmtOffset, int isDst, const char* zone,
                 TLocalTime& local) {
  // Shifting the seconds by the offset makes the UTC fields read as local time.
  if (!BreakDownUtc(secondsSinceEpoch + gmtOffset, local.Fields)) {
    return false;
  }
  local.Fields.tm_isdst = isDst;
  local.Fields.tm_gmtoff = gmtOffset;
  // Only the pointer is stored here, so the zone's text must outlive the fields.
  local.Fields.tm_zone = zone;
  local.GmtOffset = gmtOffset;
  local.Zone = zone;
  return true;
}

void AppendShortDate(std::string& text, const std::tm& local, const std::string& pattern) {
  char date[256];
  // strftime returns 0 for a result that does not fit, and then nothing is appended.
  text.append(date, std::strftime(date, sizeof date, pattern.c_str(), &local));
}

}  // namespace quarrow
