/*
 * Checks how a line of the text report is turned back into the path it stands for. The first tests
 * give PathFromReportLine single lines, partly written by the program's own AppendReportLine and
 * partly by hand. The fixture below then builds a whole report from a TFileList, alters its bytes
 * as a window does, and asks ReportLineTarget which entry a line names, before and after edits. A
 * line that still matches an entry must give that entry's exact bytes, and any other is read as
 * its text stands.
 */
#include <gtest/gtest.h>

#include <vector>

#include "actions/RevealPath.h"
#include "engine/FileList.h"
#include "engine/ReportText.h"

namespace quarrow {
namespace {

// Lets the program's own writer lay out the line, so the widths and separators tested are the real
// ones.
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

// In the hand-written lines the size takes 16 characters and the date 17, each followed by a
// comma, so a path starts at the 36th character. 1,099,511,627,776 needs 17 and pushes it further
// right; as that path holds ",/" itself, the last ",/" of the line would be the wrong place to
// cut. Positions count characters and not bytes: 21 two-byte letters and ",/" make 44 bytes but 23
// characters, too short for a path.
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
  // A code without a text of its own still shows its number.
  EXPECT_EQ(FileManagerErrorText(31), "File manager error code: 31 Unknown error");
}

}  // namespace
}  // namespace quarrow

namespace quarrow {
namespace {

// A report as a window shows it: bytes that are not UTF-8 turn into U+FFFD.
std::string Shown(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    // These two bytes never occur in UTF-8, so valid multi-byte characters pass through untouched.
    // Each becomes one U+FFFD, so "\xFF\xFE" shows as two of them.
    if (c == '\xFE' || c == '\xFF') {
      shown += "\xEF\xBF\xBD";
    } else {
      shown += c;
    }
  }
  return shown;
}

// Holds a report of seven entries and, in FLines, its lines as the window shows them; the tests
// edit FLines and ask Target() again.
class ReportLineTargetTest : public ::testing::Test {
 protected:
  ReportLineTargetTest() {
    FLocale.ThousandsSep = ",";
    FLocale.DateFormat = "%m/%d/%y";
    FList.Reset(10);
    // The falling sizes set the order of the lines. The two entries of 2000 differ in one control
    // character that the report shows alike, and the one with "\r" is listed first.
    FList.Offer(5000, 1700000000, "/d/", "new\nline");
    FList.Offer(4000, 1700000000, "/d/", "new?line");  // what the line above shows
    FList.Offer(3000, 1700000000, "/d/", "\xFF\xFE not UTF-8");
    FList.Offer(2000, 1700000000, "/d/", "tab\there");
    FList.Offer(2000, 1700000000, "/d/", "tab\rhere");  // reads like the one above
    FList.Offer(1000, 1700000000, "/d/", "plain");
    FList.Offer(500, 1700000000, "/d/", "rtl\u202Etxt.exe");  // shown as "rtl?txt.exe"
    const std::string report = ReportText(FList, 7, FLocale);
    // Cuts the report at its newlines. A newline inside a name is no trouble, as the report does
    // not write it as one.
    for (size_t start = 0, end; (end = report.find('\n', start)) != std::string::npos;
         start = end + 1) {
      FLines.push_back(Shown(report.substr(start, end - start)));
    }
  }

  // The target of line `number` of the report as the window now shows it.
  TLineTarget Target(size_t number) const {
    const std::string& line = FLines[number];
    // The callback gets a line as the report writes it and applies the same loss of bytes before
    // comparing, since the window's text can no longer equal the original bytes.
    return ReportLineTarget(FList, FLocale, number, line,
                            [&](std::string_view written) { return Shown(written) == line; });
  }

  TLocaleSettings FLocale;
  TFileList FList{FLocale};
  // Indexed by line number: the entries first, then the empty line and the summary line.
  std::vector<std::string> FLines;
};

TEST_F(ReportLineTargetTest, ALineAsWrittenNamesItsEntryByItsExactBytes) {
  const std::vector<std::string> paths = {
      "/d/new\nline", "/d/new?line", "/d/\xFF\xFE not UTF-8", "/d/tab\rhere",
      "/d/tab\there", "/d/plain",    "/d/rtl\u202Etxt.exe"};
  for (size_t number = 0; number < paths.size(); ++number) {
    const TLineTarget target = Target(number);
    EXPECT_EQ(target.Path, paths[number]) << FLines[number];
    ASSERT_NE(target.Entry, nullptr) << FLines[number];
    EXPECT_EQ(target.Entry->Path(), paths[number]);
  }
  // The empty line and the summary line name nothing.
  for (const size_t number : {paths.size(), paths.size() + 1}) {
    EXPECT_EQ(Target(number).Path, "") << FLines[number];
    EXPECT_EQ(Target(number).Entry, nullptr) << FLines[number];
  }
}

TEST_F(ReportLineTargetTest, LinesMovedByEditsAboveThemKeepTheirEntry) {
  FLines.erase(FLines.begin());
  EXPECT_EQ(Target(0).Path, "/d/new?line");
  EXPECT_EQ(Target(1).Path, "/d/\xFF\xFE not UTF-8");
  EXPECT_EQ(Target(4).Path, "/d/plain");
  EXPECT_EQ(Target(5).Path, "/d/rtl\u202Etxt.exe");
  // Of two entries that read alike, a moved line may be either: it is read as its text stands.
  EXPECT_EQ(Target(2).Path, "/d/tab?here");
  EXPECT_EQ(Target(2).Entry, nullptr);
  // The added line makes up for the one removed, so the lines are back at their first numbers.
  FLines.insert(FLines.begin(), "a line of the user's");
  EXPECT_EQ(Target(1).Path, "/d/new?line");
  EXPECT_NE(Target(1).Entry, nullptr);
}

TEST_F(ReportLineTargetTest, AnEditedLineIsReadAsItStands) {
  FLines[1].replace(FLines[1].find("/d/new?line"), std::string::npos, "/d/renamed");
  // One character more and the line matches no entry, so the path keeps the U+FFFD characters: the
  // raw bytes cannot be had from the text.
  FLines[2] += "x";
  EXPECT_EQ(Target(1).Path, "/d/renamed");
  EXPECT_EQ(Target(1).Entry, nullptr);
  EXPECT_EQ(Target(2).Path, Shown("/d/\xFF\xFE not UTF-8x"));
  EXPECT_EQ(Target(2).Entry, nullptr);
}

}  // namespace
}  // namespace quarrow
