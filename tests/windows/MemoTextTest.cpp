/*
 * Checks that UTF-8 lines become wide text with a carriage return before each line feed, and that
 * an empty text stays empty.
 */
#include <gtest/gtest.h>

#include "windows/MemoText.h"

namespace quarrow {

using namespace winwindow;
namespace {

TEST(MemoText, WideWithCarriageReturns) {
  const struct {
    const char* Lines;
    const wchar_t* Text;
  } cases[] = {
      {"", L""},
      {"a\n\nb\n", L"a\r\n\r\nb\r\n"},
      {"c:\\caf\xC3\xA9\\\xF0\x9F\x93\x81\n", L"c:\\caf\u00E9\\\U0001F4C1\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MemoTextOf(c.Lines), c.Text) << c.Lines;
  }
}

}  // namespace
}  // namespace quarrow
