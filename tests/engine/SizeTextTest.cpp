/*
 * Checks the wording of byte counts by running one table of sizes through two locales that swap
 * comma and point.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/SizeText.h"

namespace quarrow {
namespace {

TEST(SizeText, DecimalUnitsRoundedToATenth) {
  const TLocaleSettings english{.ThousandsSep = ",", .DecimalPoint = "."};
  const TLocaleSettings german{.ThousandsSep = ".", .DecimalPoint = ","};
  struct TCase {
    int64_t Bytes;
    std::string Text;
    std::string German;
  };
  // Sizes on both sides of each switch: 999,949 is 999.949 kB and rounds to 999.9, while 999,950
  // would round to 1000.0 kB, so the next unit is expected.
  const TCase cases[] = {
      {0, "0 bytes", "0 bytes"},
      {1, "1 byte", "1 byte"},
      {999, "999 bytes", "999 bytes"},
      {1'000, "1.0 kB", "1,0 kB"},
      {1'050, "1.1 kB", "1,1 kB"},
      {999'949, "999.9 kB", "999,9 kB"},
      {999'950, "1.0 MB", "1,0 MB"},
      {10'737'418'240, "10.7 GB", "10,7 GB"},
      {4'700'000'000'000, "4.7 TB", "4,7 TB"},
      {INT64_MAX, "9.2 EB", "9,2 EB"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(SizeText(c.Bytes, english), c.Text) << c.Bytes;
    EXPECT_EQ(SizeText(c.Bytes, german), c.German) << c.Bytes;
  }
  // The exact form keeps all digits, grouped by the locale's separator.
  EXPECT_EQ(ExactSizeText(10'737'418'240, english), "10,737,418,240 bytes");
  EXPECT_EQ(ExactSizeText(1, german), "1 byte");
}

}  // namespace
}  // namespace quarrow
