/*
 * Checks that LongPathOf resolves dots and separators in a path itself, yet keeps the trailing
 * blanks and dots of names.
 */
#include <gtest/gtest.h>

#include "platform/windows/LongPath.h"

namespace quarrow {
namespace {

TEST(WindowsLongPath, AbsolutePathsKeepEveryName) {
  const struct {
    const char* Path;
    const wchar_t* Long;
  } cases[] = {
      {"c:\\", L"\\\\?\\c:\\"},
      {"c:\\data\\", L"\\\\?\\c:\\data\\"},
      {"C:/data/x", L"\\\\?\\C:\\data\\x"},
      {"c:\\a\\.\\b\\..\\c", L"\\\\?\\c:\\a\\c"},
      {"c:\\..\\..\\a", L"\\\\?\\c:\\a"},
      {"c:\\a\\\\b", L"\\\\?\\c:\\a\\b"},
      {"c:\\trailing blank \\dots..\\", L"\\\\?\\c:\\trailing blank \\dots..\\"},
      {"\\\\server\\share\\a\\..\\b", L"\\\\?\\UNC\\server\\share\\b"},
      {"\\\\?\\c:\\as is\\..", L"\\\\?\\c:\\as is\\.."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LongPathOf(c.Path), c.Long) << c.Path;
  }
}

TEST(WindowsLongPath, RelativePathsStartAtTheCurrentFolder) {
  const std::wstring current = LongPathOf(".");
  ASSERT_TRUE(current.starts_with(L"\\\\?\\")) << current.size();
  EXPECT_EQ(LongPathOf("name "), current + (current.ends_with(L"\\") ? L"" : L"\\") + L"name ");
  // Five characters are skipped: the four of the prefix and the drive letter, which depends on
  // where the test runs.
  EXPECT_EQ(LongPathOf("\\top").substr(5), L":\\top");
}

}  // namespace
}  // namespace quarrow
