#include "platform/DateText.h"

#include <cstdio>
#include <ctime>

namespace quarrow {

std::string FormatDateText(int64_t secondsSinceEpoch, const TLocaleSettings& locale) {
  const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  if (!localtime_r(&time, &local)) {
    return {};
  }
  char date[256];
  const size_t length = std::strftime(date, sizeof date, locale.DateFormat.c_str(), &local);
  std::string text(date, length);
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02d", local.tm_hour);
  text += ' ';
  text += clock;
  text += locale.TimeSep;
  std::snprintf(clock, sizeof clock, "%02d", local.tm_min);
  text += clock;
  return text;
}

}  // namespace quarrow
