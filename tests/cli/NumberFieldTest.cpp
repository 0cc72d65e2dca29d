/*
 * Runs a table of texts through the number parser and compares each result with the expected
 * int32_t.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "cli/NumberField.h"

namespace quarrow {
namespace {

TEST(NumberField, ReadsWholeNumbersElseZero) {
  // One past either int32_t limit gives 0, not the limit, and "12abc" gives 0, not 12.
  const std::pair<const char*, int32_t> cases[] = {
      {"100", 100},
      {"  42 ", 42},
      {"-5", -5},
      {"+7", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"12abc", 0},
      {"", 0},
      {"1.5", 0},
      {"+-3", 0},
      {"0x10", 0},
      {"1 2", 0},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ParseNumberField(text), expected) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace quarrow
