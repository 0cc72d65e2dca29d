#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "engine/ProgressText.h"
#include "engine/ReportText.h"
#include "engine/RunObserver.h"
#include "engine/ShownPath.h"
#include "platform/LocaleSettings.h"
#include "tests/support/Locales.h"

namespace quarrow {
namespace {

using test::Locale;

std::string Line(int64_t size, const std::string& path, const TLocaleSettings& locale) {
  std::string line;
  AppendReportLine(line, TEntryKey::Build(size, 0, "11/14/23 22:13", "", path), locale);
  return line;
}

TEST(ReportText, LineLayoutInEachSeparatorStyle) {
  EXPECT_EQ(Line(1234567, "/a b,c", Locale(",", ".")), "       1,234,567,   11/14/23 22:13,/a b,c");
  EXPECT_EQ(Line(1234567, "/x", Locale(".", ",")), "       1.234.567,   11/14/23 22:13,/x");
  EXPECT_EQ(Line(1234567, "/x", Locale("", ".")), "         1234567,   11/14/23 22:13,/x");
  // The path starts at character 36 while the size fits 16 characters.
  EXPECT_EQ(Line(999999999999, "/x", Locale(",", ".")).substr(35), "/x");
  // From 1,000,000,000,000 bytes the field widens and the rest moves right.
  EXPECT_EQ(Line(1099511627776, "/x", Locale(",", ".")), "1,099,511,627,776,   11/14/23 22:13,/x");
}

TEST(ReportText, ControlCharactersCannotSplitALine) {
  EXPECT_EQ(Line(1, "/evil\n       1,fake\r\t\x7f\x1b[2J", Locale(",", ".")),
            "               1,   11/14/23 22:13,/evil?       1,fake????[2J");
  // Other bytes, invalid UTF-8 included, stay as they are.
  EXPECT_EQ(Line(1, "/\xff\xfe caf\xc3\xa9", Locale(",", ".")),
            "               1,   11/14/23 22:13,/\xff\xfe caf\xc3\xa9");
}

// Each byte value in each place of a path long enough to be read eight bytes at a time and
// then byte by byte.
TEST(ReportText, EveryControlByteIsShownWhereverItStands) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool control = byte < 0x20 || byte == 0x7F;
    for (size_t at = 0; at < 21; ++at) {
      std::string path(21, 'x');
      path[at] = static_cast<char>(byte);
      std::string expected = path;
      expected[at] = control ? '?' : path[at];
      std::string shown = "kept,";
      AppendShownPath(shown, path);
      ASSERT_EQ(shown, "kept," + expected) << "byte " << byte << " at " << at;
    }
  }
}

// Each character that could reorder, hide or split what a line reads becomes one '?' however
// many bytes it takes; its neighbours, and bytes that are no well-formed UTF-8, stay as they are.
TEST(ReportText, CharactersThatChangeHowALineReadsAreShownAsOneMark) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/rtl\u202Etxt.exe", "/d/rtl?txt.exe"},
      {"\u061C\u200E\u200F\u202A\u202B\u202C", "??????"},
      {"\u202D\u202E\u2066\u2067\u2068\u2069", "??????"},
      // Zero-width and other invisible format characters, the soft hyphen among them.
      {"pay\u00ADpal \u200B\u200C\u200D\u2060\u2064", "pay?pal ?????"},
      {"\uFEFF\U000E0041\U000E007F\u0605\U0001D173", "?????"},
      // C1 controls and the line and paragraph separators, where a text view breaks a line.
      {"a\u0085b\u009Bc\u2028d\u2029e", "a?b?c?d?e"},
      // The other characters a view may draw as nothing: what makes "invoice?.pdf" read as
      // "invoice.pdf", the variation selectors, the Hangul fillers, and code points kept for more.
      {"invoice\u034F.pdf", "invoice?.pdf"},
      {"\u115F\u1160\u3164\uFFA0\u17B4\u17B5", "??????"},
      {"\u180B\u180F\uFE00\uFE0F\U000E0100\U000E01EF", "??????"},
      {"\u2065\uFFF0\U000E0000\U000E0FFF", "????"},
      // Visible neighbours of those above, and characters no view hides.
      {"\u00AC\u00AE\u00E9\u2010\u2027\u202F\u034E", "\u00AC\u00AE\u00E9\u2010\u2027\u202F\u034E"},
      {"\u1161\u3165\uFFA1\uFE10\u17B6\U000E1000", "\u1161\u3165\uFFA1\uFE10\u17B6\U000E1000"},
      {"\u2070\uFEFE\uFFFD\U0001F600\U0001F1E9", "\u2070\uFEFE\uFFFD\U0001F600\U0001F1E9"},
      // A sequence cut short, a longer form than the shortest, a surrogate, stray continuation
      // bytes: no characters, so kept as they are; a whole one right after them is marked.
      {"/x\xE2\x80", "/x\xE2\x80"},
      {"\xF0\x82\x80\xAE\xE0\x82\xAD", "\xF0\x82\x80\xAE\xE0\x82\xAD"},
      {"\xED\xA0\x80\x80\xAE", "\xED\xA0\x80\x80\xAE"},
      {"\xE2\xE2\x80\xAE\xC2\xC2\xAD", "\xE2?\xC2?"},
  };
  for (const auto& [path, shown] : cases) {
    EXPECT_EQ(ShownPath(path), shown) << path;
    // In a path long enough to be read eight bytes at a time too.
    EXPECT_EQ(ShownPath(std::string("/eight/bytes/at/a/time/") + path),
              std::string("/eight/bytes/at/a/time/") + shown);
  }
  EXPECT_EQ(Line(1, "/d/rtl\u202Etxt.exe", Locale(",", ".")),
            "               1,   11/14/23 22:13,/d/rtl?txt.exe");
  const TLocaleSettings locale = Locale(",", ".");
  EXPECT_EQ(ProgressText({1, 0, 0, "/d/\u2067x\u2069/"}, locale), "1 file examined  /d/?x?/");
}

TEST(ReportText, WholeReportAndRunTime) {
  TLocaleSettings locale = Locale(".", ",");
  locale.DateFormat = "%d.%m.%Y";
  TFileList list(locale);
  list.Reset(10);
  list.Offer(2000, 0, "/d/", "small");
  list.Offer(3000000, 0, "/d/", "large");
  const std::string report = ReportText(list, 1234567, locale);
  EXPECT_EQ(report.substr(0, 17), "       3.000.000,");
  EXPECT_NE(report.find("/d/large\n           2.000,"), std::string::npos);
  EXPECT_TRUE(report.ends_with("/d/small\n\n1.234.567 file sizes checked\n"));

  TFileList empty(locale);
  EXPECT_EQ(ReportText(empty, 0, locale), "\n0 file sizes checked\n");

  EXPECT_EQ(RunTimeText(12.34, Locale("", ".")), "Run time:   12.3 seconds");
  EXPECT_EQ(RunTimeText(12.34, Locale(".", ",")), "Run time:   12,3 seconds");
  EXPECT_EQ(RunTimeText(1234.56, Locale("", ".")), "Run time: 1234.6 seconds");
}

// A list long enough to be written in several parts gives the lines one after another, each
// exactly as a single line is made, with sizes of every width and a separator of several bytes.
TEST(ReportText, ALongReportIsItsLinesInOrder) {
  TLocaleSettings locale = Locale("\u202f", ",");
  locale.DateFormat = "%d.%m.%Y";
  TFileList list(locale);
  list.Reset(100000);
  for (int64_t file = 0; file < 100000; ++file) {
    const int64_t size = file % 7 == 0 ? -file : file * file * file;
    list.Offer(size, file * 9973, "/d\n/", "f" + std::to_string(file));
  }
  std::string expected;
  for (auto key = list.Entries().rbegin(); key != list.Entries().rend(); ++key) {
    AppendReportLine(expected, *key, locale);
    expected += '\n';
  }
  expected += "\n100\u202f000 file sizes checked\n";
  EXPECT_TRUE(ReportText(list, 100000, locale) == expected);
  std::string written;
  size_t parts = 0;
  WriteReport(list, 100000, locale, [&](std::string_view part) {
    EXPECT_TRUE(part.ends_with('\n'));
    written += part;
    ++parts;
  });
  EXPECT_GT(parts, 2u);
  EXPECT_TRUE(written == expected);
}

TEST(ReportText, ProgressShowsAShareOnlyWhenATotalIsKnown) {
  const TLocaleSettings locale = Locale(",", ".");
  TScanProgress progress{123456, 500, 0, "/home/"};
  EXPECT_EQ(ProgressText(progress, locale), "123,456 files examined  /home/");
  progress.ExpectedEntries = 1000;
  EXPECT_EQ(ProgressText(progress, locale), "123,456 files examined (50 %)  /home/");
  progress.EntriesSeen = 5000;  // more than the filesystem said: never 100 % before the end
  EXPECT_EQ(ProgressText(progress, locale), "123,456 files examined (99 %)  /home/");
}

}  // namespace
}  // namespace quarrow
