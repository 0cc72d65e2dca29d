#include <gtest/gtest.h>

#include "actions/RevealPath.h"
#include "engine/ReportText.h"

namespace quarrow {
namespace {

std::string ReportLine(int64_t size, const std::string& date, const std::string& path,
                       const std::string& thousandsSep) {
  TLocaleSettings locale;
  locale.ThousandsSep = thousandsSep;
  std::string line;
  AppendReportLine(line, TEntryKey::Build(size, 0, date, "", path), locale);
  return line;
}

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int time = 0; time < times; ++time) {
    repeated += text;
  }
  return repeated;
}

TEST(RevealPath, TakesThePathWhereItReallyStarts) {
  const std::string date = "11/14/23 22:13";
  const struct {
    const char* Case;
    std::string Line;
    std::string Path;
  } cases[] = {
      {"ordinary", ReportLine(1234567, date, "/home/a b, c.iso", ","), "/home/a b, c.iso"},
      {"ordinary, exactly", "       1,234,567,   11/14/23 22:13,/x", "/x"},
      {"a path holding \",/\"", ReportLine(5, date, "/a,/b", ","), "/a,/b"},
      {"wide size field", ReportLine(1099511627776, date, "/big,/disk.img", ","), "/big,/disk.img"},
      {"widest size field", ReportLine(INT64_MAX, date, "/sparse", "."), "/sparse"},
      {"wide without separators", ReportLine(100000000000000000, date, "/s", ""), "/s"},
      {"multi-byte separator", ReportLine(1234567890, date, "/m", "\u202f"), "/m"},
      {"wide, multi-byte separator", ReportLine(1099511627776, date, "/w", "\u202f"), "/w"},
      {"long date field", ReportLine(10, "Tuesday 14/11/2023 22:13", "/d", ","), "/d"},
      {"edited path", "       1,234,567,   11/14/23 22:13,/home/edited", "/home/edited"},
      {"edited, moved left", "      1,234,567,   11/14/23 22:13,/moved", "/moved"},
      {"edited, no longer a path", "       1,234,567,   11/14/23 22:13,relative", ""},
      {"short line", "short,/x", ""},
      {"35 characters", "       1,234,567,   11/14/23 22:13,", ""},
      {"35 characters of more bytes", "       1\u202f234\u202f567,   11/14/23 22:13,", ""},
      {"23 characters in 44 bytes", Repeated("\u00e9", 21) + ",/", ""},
      {"36 characters of more bytes", "       1\u202f234\u202f567,   11/14/23 22:13,/x", "/x"},
      {"empty line", "", ""},
      {"summary line", "1,234,567 file sizes checked", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathFromReportLine(c.Line), c.Path) << c.Case << ": " << c.Line;
  }
}

TEST(RevealPath, ErrorTextsAsTheyStand) {
  EXPECT_EQ(FileManagerErrorText(2), "File manager error code: 2 No file manager found");
  EXPECT_EQ(FileManagerErrorText(3), "File manager error code: 3 C:\\Windows not found");
  EXPECT_EQ(FileManagerErrorText(11), "File manager error code: 11 Program error, bad format");
  EXPECT_EQ(FileManagerErrorText(31), "File manager error code: 31 Unknown error");
}

}  // namespace
}  // namespace quarrow
