/*
 * Reads a right-aligned date text as local time and gives epoch seconds, or none unless the whole
 * text fits the locale's pattern.
 */
#include "platform/DateParse.h"

#include <algorithm>
#include <ctime>
#include <string>

namespace quarrow {

std::optional<int64_t> ParseDateText(std::string_view text, const TLocaleSettings& locale) {
  // The date field is right-aligned.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  const std::string pattern = locale.DateFormat + " %H" + locale.TimeSep + "%M";
  const std::string copy(text);
  std::tm local{};
  const char* end = strptime(copy.c_str(), pattern.c_str(), &local);
  if (end == nullptr || *end != '\0') {
    return std::nullopt;
  }
  // Lets mktime work out daylight saving; the zero from the initialiser would claim standard time.
  local.tm_isdst = -1;
  const std::time_t time = std::mktime(&local);
  if (time == static_cast<std::time_t>(-1)) {
    return std::nullopt;
  }
  return static_cast<int64_t>(time);
}

}  // namespace quarrow
