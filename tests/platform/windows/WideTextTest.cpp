#include <gtest/gtest.h>

#include "platform/windows/WideText.h"

namespace quarrow {
namespace {

TEST(WideText, NamesRoundTrip) {
  const std::wstring names[] = {
      L"plain.txt",
      L"\u0444\u0430\u0439\u043b",
      L"\u6587\u4ef6",
      L"\U0001F600 tab\t",
      std::wstring(1, wchar_t(0xD800)) + L"x",  // an unpaired high surrogate
      L"x" + std::wstring(1, wchar_t(0xDC00)),  // an unpaired low surrogate
      L"",
  };
  for (const std::wstring& name : names) {
    EXPECT_EQ(WideFromUtf8(Utf8FromWide(name)), name);
  }
}

TEST(WideText, Utf8OfNames) {
  EXPECT_EQ(Utf8FromWide(L"\u0444"), "\xD1\x84");
  EXPECT_EQ(Utf8FromWide(L"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(WideFromUtf8("\xF0\x9F\x98\x80"), L"\U0001F600");
  EXPECT_EQ(Utf8FromWide(std::wstring(1, wchar_t(0xD800))), "\xED\xA0\x80");
  // Bytes that are no UTF-8 become U+FFFD each, and a cut sequence does not swallow what follows.
  EXPECT_EQ(WideFromUtf8("a\xFF"
                         "b"),
            L"a\uFFFD"
            L"b");
  EXPECT_EQ(WideFromUtf8("\xD1"
                         "a"),
            L"\uFFFD"
            L"a");
  EXPECT_EQ(WideFromUtf8("\xC0\xAF"), L"\uFFFD\uFFFD");  // an overlong '/'
}

}  // namespace
}  // namespace quarrow
