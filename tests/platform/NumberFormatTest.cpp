#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/DateText.h"
#include "platform/NumberFormat.h"

namespace quarrow {
namespace {

TLocaleSettings Locale(std::string thousands, std::string decimal) {
  TLocaleSettings locale;
  locale.ThousandsSep = std::move(thousands);
  locale.DecimalPoint = std::move(decimal);
  return locale;
}

TEST(NumberFormat, GroupsAndPads) {
  struct TCase {
    int64_t Value;
    int Width;
    std::string Thousands;
    std::string Expected;
  };
  const TCase cases[] = {
      {1234567, 16, ",", "       1,234,567"},
      {1234567, 16, ".", "       1.234.567"},
      {1234567, 16, "", "         1234567"},
      {0, 16, ",", "               0"},
      {999, 0, ",", "999"},
      {1000, 0, ",", "1,000"},
      {1000000000000, 16, ",", "1,000,000,000,000"},  // wider than the field, not cut
      {INT64_MAX, 0, ",", "9,223,372,036,854,775,807"},
      {-1234, 0, ",", "-1,234"},
      {1234567, 12, "\u202f", "   1\u202f234\u202f567"},  // a multi-byte separator is one character
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FormatGrouped(c.Value, c.Width, Locale(c.Thousands, ".")), c.Expected) << c.Value;
  }
}

TEST(NumberFormat, FixedDecimals) {
  EXPECT_EQ(FormatFixed(12.34, 6, 1, Locale("", ".")), "  12.3");
  EXPECT_EQ(FormatFixed(12.34, 6, 1, Locale(".", ",")), "  12,3");
  EXPECT_EQ(FormatFixed(0.04, 6, 1, Locale("", ".")), "   0.0");
  EXPECT_EQ(FormatFixed(12345.67, 6, 1, Locale("", ".")), "12345.7");
}

class DateTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    FSavedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void TearDown() override {
    if (FSavedTz) {
      setenv("TZ", FSavedTz->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  std::optional<std::string> FSavedTz;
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

TEST_F(DateTextTest, TimesOutsideTheUsualRangeAreFormatted) {
  TLocaleSettings locale;
  locale.DateFormat = "%Y-%m-%d";
  EXPECT_EQ(FormatDateText(-1, locale), "1969-12-31 23:59");
  EXPECT_EQ(FormatDateText(-2208988800, locale), "1900-01-01 00:00");
  EXPECT_EQ(FormatDateText(4354819200, locale), "2108-01-01 00:00");
}

}  // namespace
}  // namespace quarrow
