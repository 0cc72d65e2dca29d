/*
 * Breaks UTC times down into calendar fields and converts the dates back to seconds, so each case
 * checks both directions against the same numbers. Months and years in the table are as people
 * write them; the offsets of std::tm are undone in the comparison.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <string>

#include "platform/UtcTime.h"

namespace quarrow {
namespace {

TEST(UtcTime, FieldsOfTimesFarAndNear) {
  const struct {
    int64_t Time;
    int Year, Month, Day, Hour, Minute, Second, YearDay, WeekDay;
  } cases[] = {
      {0, 1970, 1, 1, 0, 0, 0, 0, 4},
      {-1, 1969, 12, 31, 23, 59, 59, 364, 3},
      {951782400, 2000, 2, 29, 0, 0, 0, 59, 2},
      {-62135596800, 1, 1, 1, 0, 0, 0, 0, 1},
      {253402300799, 9999, 12, 31, 23, 59, 59, 364, 5},
      {4354819200, 2108, 1, 1, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    std::tm fields{};
    ASSERT_TRUE(BreakDownUtc(c.Time, fields)) << c.Time;
    EXPECT_EQ(fields.tm_year + 1900, c.Year) << c.Time;
    EXPECT_EQ(fields.tm_mon + 1, c.Month) << c.Time;
    EXPECT_EQ(fields.tm_mday, c.Day) << c.Time;
    EXPECT_EQ(fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec,
              c.Hour * 3600 + c.Minute * 60 + c.Second)
        << c.Time;
    EXPECT_EQ(fields.tm_yday, c.YearDay) << c.Time;
    EXPECT_EQ(fields.tm_wday, c.WeekDay) << c.Time;
    EXPECT_EQ(
        DaysFromCivil(c.Year, c.Month, c.Day) * 86400 + (c.Hour * 3600 + c.Minute * 60 + c.Second),
        c.Time);
  }
  std::tm fields{};
  // These lie some 292 billion years away, which an int tm_year cannot hold, so the call must
  // report failure.
  EXPECT_FALSE(BreakDownUtc(INT64_MAX, fields));
  EXPECT_FALSE(BreakDownUtc(INT64_MIN, fields));
}

}  // namespace
}  // namespace quarrow
