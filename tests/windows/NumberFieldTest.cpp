/*
 * Checks that a field's text gives its whole number, with blanks around it and one sign allowed,
 * and 0 for the texts that are no such number.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "windows/NumberField.h"

namespace quarrow {

using namespace winwindow;
namespace {

TEST(NumberField, WholeNumbersOrZero) {
  const struct {
    const wchar_t* Text;
    // Out of range is not clamped: 2147483648, one past the largest int32_t, gives 0.
    int32_t Value;
  } cases[] = {
      {L"100", 100},
      {L"  42\t", 42},
      {L"+7", 7},
      {L"-5", -5},
      {L"0", 0},
      {L"2147483647", 2147483647},
      {L"-2147483648", INT32_MIN},
      {L"2147483648", 0},
      {L"", 0},
      {L"-", 0},
      {L"+-3", 0},
      {L"++3", 0},
      {L"5x", 0},
      {L"1e2", 0},
      {L"0x10", 0},
      {L"1 000", 0},
      {L"\uFF11\uFF12", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberFieldValue(c.Text), c.Value) << testing::PrintToString(std::wstring(c.Text));
  }
}

}  // namespace
}  // namespace quarrow
