#include "platform/DateText.h"

#include <cctype>
#include <ctime>
#include <utility>

#include "platform/LocalTime.h"

namespace quarrow {

namespace {

// The days kept: at first a year and a half of them, as a walk's worker may date only a few
// files and a walk may have hundreds of workers; once as many days have met a slot held by
// another day as half the slots, 22 years of them.
constexpr size_t kFirstSlots = 512;
constexpr size_t kMostSlots = 8192;

void AppendTwoDigits(std::string& text, int value) {
  text += static_cast<char>('0' + value / 10);
  text += static_cast<char>('0' + value % 10);
}

void AppendClock(std::string& text, const std::tm& local, const std::string& timeSep) {
  text += ' ';
  AppendTwoDigits(text, local.tm_hour);
  text += timeSep;
  AppendTwoDigits(text, local.tm_min);
}

// True when every conversion in the strftime pattern reads the date or the zone only: its text
// is then the same all day long for one zone offset.
bool ReadsTheDayOnly(const std::string& format) {
  static constexpr std::string_view kFlags = "_-0^#";
  static constexpr std::string_view kDayConversions = "aAbBCdDeFgGhjmnuUVwWyYzZt%";
  for (size_t at = 0; at < format.size(); ++at) {
    if (format[at] != '%') {
      continue;
    }
    ++at;
    while (at < format.size() && (kFlags.find(format[at]) != std::string_view::npos ||
                                  std::isdigit(static_cast<unsigned char>(format[at])))) {
      ++at;
    }
    if (at < format.size() && (format[at] == 'E' || format[at] == 'O')) {
      ++at;
    }
    if (at >= format.size() || kDayConversions.find(format[at]) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string FormatDateText(int64_t secondsSinceEpoch, const TLocaleSettings& locale) {
  TLocalTime local;
  if (!BreakDown(secondsSinceEpoch, local)) {
    return {};
  }
  std::string text;
  AppendShortDate(text, local.Fields, locale.DateFormat);
  AppendClock(text, local.Fields, locale.TimeSep);
  return text;
}

TDateTexts::TDateTexts(const TLocaleSettings& locale, std::shared_ptr<TLocalTimeCache> zone)
    : FLocale(&locale), FZone(std::move(zone)), FDayOnly(ReadsTheDayOnly(locale.DateFormat)) {}

std::string_view TDateTexts::Format(int64_t secondsSinceEpoch) {
  TLocalTime local;
  FText.clear();
  if (!FZone->BreakDown(secondsSinceEpoch, local)) {
    return FText;
  }
  if (FDayOnly) {
    FText += ShortDateOf(local);
  } else {
    AppendShortDate(FText, local.Fields, FLocale->DateFormat);
  }
  AppendClock(FText, local.Fields, FLocale->TimeSep);
  return FText;
}

const std::string& TDateTexts::ShortDateOf(const TLocalTime& time) {
  const std::tm& local = time.Fields;
  if (FSlots.empty() || (FSlots.size() < kMostSlots && FDisplaced > FSlots.size() / 2)) {
    FSlots.assign(FSlots.empty() ? kFirstSlots : kMostSlots, TSlot());
    FDisplaced = 0;
  }
  TDay day{local.tm_year, local.tm_yday,  local.tm_mon,   local.tm_mday,
           local.tm_wday, local.tm_isdst, time.GmtOffset, time.Zone};
  const auto days =
      static_cast<uint64_t>(static_cast<int64_t>(local.tm_year) * 366 + local.tm_yday);
  TSlot& slot = FSlots[days % FSlots.size()];
  if (slot.Day != day) {
    FDisplaced += slot.Day.YearDay >= 0;
    slot.Day = std::move(day);
    slot.ShortDate.clear();
    AppendShortDate(slot.ShortDate, local, FLocale->DateFormat);
  }
  return slot.ShortDate;
}

}  // namespace quarrow
