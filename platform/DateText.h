#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalTime.h"
#include "platform/LocalTimeCache.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

struct TLocalTime;

// A last-write time as the user reads it: the locale's short date, a blank, and hour and minute on
// a 24-hour clock joined by the locale's time separator, in local time (TZ). Every time is
// formatted, before 1970 too; a time the C library cannot break down gives an empty text.
std::string FormatDateText(int64_t secondsSinceEpoch, const TLocaleSettings& locale);

// The same texts for many times: where the short date depends on nothing but the local day (and
// its zone), it is made once per day and kept, so a text costs little more than breaking the time
// down. Times are broken down through `zone`, which the texts of several threads may share.
class TDateTexts {
 public:
  explicit TDateTexts(const TLocaleSettings& locale,
                      std::shared_ptr<TLocalTimeCache> zone = std::make_shared<TLocalTimeCache>());

  // Valid until the next call.
  std::string_view Format(int64_t secondsSinceEpoch);

 private:
  // Everything in the broken-down time that a day's short date can be made from.
  struct TDay {
    int Year = 0;
    int YearDay = -1;
    int Month = 0;
    int MonthDay = 0;
    int WeekDay = 0;
    int IsDst = 0;
    long GmtOffset = 0;
    std::string Zone;
    bool operator==(const TDay&) const = default;
  };
  struct TSlot {
    TDay Day;
    std::string ShortDate;
  };

  const std::string& ShortDateOf(const TLocalTime& time);

  const TLocaleSettings* FLocale;
  std::shared_ptr<TLocalTimeCache> FZone;
  bool FDayOnly;  // the date format reads nothing finer than the day
  std::vector<TSlot> FSlots;
  size_t FDisplaced = 0;  // days that met their slot held by another day
  std::string FText;
};

}  // namespace quarrow
