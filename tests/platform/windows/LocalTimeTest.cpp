#include <gtest/gtest.h>

#include <cstdint>

#include "platform/DateText.h"

namespace quarrow {
namespace {

// Run in Europe/Berlin (see CMakeLists.txt): one hour east of UTC, two in summer.
TEST(WindowsLocalTime, DateTextsInTheSystemsZone) {
  TLocaleSettings locale;
  locale.DateFormat = "%d.%m.%Y";
  const struct {
    int64_t Time;
    const char* Text;
  } cases[] = {
      {1700000000, "14.11.2023 23:13"},
      {1690000000, "22.07.2023 06:26"},             // summer time
      {1679792399, "26.03.2023 01:59"},             // the last second before the clocks went on
      {1679792400, "26.03.2023 03:00"},             // and the first after
      {-1, "01.01.1970 00:59"},                     // before 1970, where the C library gives up
      {4354819200, "01.01.2108 01:00"},             // after 2107
      {32503680000, "01.01.3000 01:00"},            // after 3000, where the C library gives up too
      {-12000000000, "26.09.1589 03:40"},           // before 1601: the zone's standard offset
      {1200110860800 - 3600, "01.01.40000 00:00"},  // after 30827 likewise
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDateText(c.Time, locale), c.Text) << c.Time;
  }
}

TEST(WindowsLocalTime, PatternsTheCLibraryLacks) {
  TLocaleSettings locale;
  locale.TimeSep = ".";
  locale.DateFormat = "%F";
  EXPECT_EQ(FormatDateText(1700000000, locale), "2023-11-14 23.13");
  locale.DateFormat = "%e.%-m.%y";
  EXPECT_EQ(FormatDateText(1699000000, locale), " 3.11.23 09.26");
}

// Kept short dates give what formatting each time afresh gives, across both changes of the clock
// in a year and far from now.
TEST(WindowsLocalTime, KeptShortDatesAreExact) {
  const int64_t day = 86'400;
  for (const char* format : {"%d.%m.%Y", "%-d/%-m/%y"}) {
    TLocaleSettings locale;
    locale.DateFormat = format;
    TDateTexts texts(locale);
    for (const int64_t start :
         {int64_t{-12'000'000'000}, int64_t{-1'200'000'000}, int64_t{0}, int64_t{1'679'792'400},
          int64_t{1'698'541'200}, int64_t{32'503'680'000}}) {
      for (int64_t t = start - 2 * day; t < start + 2 * day; t += 3'331) {
        ASSERT_EQ(texts.Format(t), FormatDateText(t, locale)) << format << " " << t;
        ASSERT_EQ(texts.Format(t + 8192 * day), FormatDateText(t + 8192 * day, locale));
      }
    }
  }
}

}  // namespace
}  // namespace quarrow
