#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/DateText.h"
#include "platform/LocaleSettings.h"
#include "tests/support/ZoneForTest.h"

namespace quarrow {
namespace {

class DateTextTest : public ::testing::Test {
 protected:
  test::TZoneForTest FZone{"UTC"};
};

TEST_F(DateTextTest, ShortDateHourAndMinute) {
  TLocaleSettings locale;
  locale.DateFormat = "%d.%m.%Y";
  locale.TimeSep = ".";
  EXPECT_EQ(FormatDateText(1700000000, locale), "14.11.2023 22.13");
  locale.DateFormat = "%m/%d/%y";
  locale.TimeSep = ":";
  EXPECT_EQ(FormatDateText(1700000000, locale), "11/14/23 22:13");
}

// The C locale's short date has a two-digit year, which a spreadsheet reads back in the wrong
// century: there the date reads year first, in four digits.
TEST_F(DateTextTest, TheCLocaleWritesTheWholeYearFirst) {
  for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << name;
    const TLocaleSettings locale = ReadLocaleSettings();
    EXPECT_EQ(locale.DateFormat, TLocaleSettings().DateFormat) << name;
    EXPECT_EQ(FormatDateText(1700000000, locale), "2023-11-14 22:13") << name;
    EXPECT_EQ(FormatDateText(-1415750400, locale), "1925-02-20 00:00") << name;
  }
  std::setlocale(LC_ALL, "C");
}

TEST_F(DateTextTest, TimesOutsideTheUsualRangeAreFormatted) {
  TLocaleSettings locale;
  locale.DateFormat = "%Y-%m-%d";
  EXPECT_EQ(FormatDateText(-1, locale), "1969-12-31 23:59");
  EXPECT_EQ(FormatDateText(-2208988800, locale), "1900-01-01 00:00");
  EXPECT_EQ(FormatDateText(4354819200, locale), "2108-01-01 00:00");
}

// The kept short dates must give what formatting each time afresh gives: in zones with summer
// time, with offsets of half hours and odd minutes, across the day a zone skipped, before 1970
// and after 2107, for dates 8192 days apart that share a slot, and for patterns that read the
// zone or the time of day (which are never kept). Named zones need the system's zone files;
// the POSIX rules do not.
TEST_F(DateTextTest, KeptShortDatesAreExact) {
  const char* const zones[] = {
      "UTC",
      "EST5EDT,M3.2.0,M11.1.0",
      "<+0530>-5:30",
      "LHST-10:30LHDT-11,M10.1.0,M4.1.0",
      "Europe/Berlin",
      "America/St_Johns",
      "Australia/Lord_Howe",
      "Pacific/Apia",
      "Africa/Monrovia",
      "Europe/Amsterdam",
  };
  const char* const formats[] = {"%m/%d/%y", "%d.%m.%Y", "%Y-%m-%d %Z", "%a %e %b %Y %z",
                                 "%j %U %W %V %G %g %u %w %C %D %F", "%-d.%_m.%^b %10Y",
                                 "%Ey %Od%%%n%t", "%x",
                                 // Each of these reads the time of day.
                                 "%d %H", "%d %I", "%d %k", "%d %l", "%d %M", "%d %S", "%d %p",
                                 "%d %r", "%d %R", "%d %T", "%d %X", "%d %c", "%d %s"};
  const int64_t day = 86'400;
  std::vector<int64_t> times;
  for (const int64_t start :
       {int64_t{-2'208'988'800}, int64_t{-1'200'000'000}, int64_t{0}, int64_t{1'301'187'600},
        int64_t{1'325'030'400}, int64_t{1'679'792'400}, int64_t{4'354'819'200}}) {
    for (int64_t t = start - 2 * day; t < start + 2 * day; t += 1'111) {
      times.push_back(t);
      times.push_back(t + 8192 * day);
    }
  }
  for (const char* zone : zones) {
    test::TZoneForTest::Use(zone);
    for (const char* format : formats) {
      TLocaleSettings locale;
      locale.DateFormat = format;
      locale.TimeSep = "h";
      TDateTexts texts(locale);
      for (const int64_t t : times) {
        ASSERT_EQ(texts.Format(t), FormatDateText(t, locale)) << zone << " " << format << " " << t;
      }
    }
  }
}

}  // namespace
}  // namespace quarrow
