/*
 * Checks number formatting against exact text, with the separators passed in through a test locale
 * instead of taken from the system. Widths count characters and are a minimum: shorter text is
 * padded with blanks on the left, longer text is kept whole.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/NumberFormat.h"
#include "tests/support/Locales.h"

namespace quarrow {
namespace {

using test::Locale;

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
    // The text already there must stay in front, and the width applies to the number alone, not to
    // the whole string.
    std::string appended = "x";
    AppendGrouped(appended, c.Value, c.Width, Locale(c.Thousands, "."));
    EXPECT_EQ(appended, "x" + c.Expected) << c.Value;
  }
}

TEST(NumberFormat, FixedDecimals) {
  EXPECT_EQ(FormatFixed(12.34, 6, 1, Locale("", ".")), "  12.3");
  // The locale's decimal sign replaces the point, while its thousands separator has nothing to
  // group in 12.
  EXPECT_EQ(FormatFixed(12.34, 6, 1, Locale(".", ",")), "  12,3");
  EXPECT_EQ(FormatFixed(0.04, 6, 1, Locale("", ".")), "   0.0");
  // Rounding to one decimal gives seven characters, one more than the width, and none is dropped.
  EXPECT_EQ(FormatFixed(12345.67, 6, 1, Locale("", ".")), "12345.7");
}

}  // namespace
}  // namespace quarrow
