/*
 * Compares what AppendDatePattern, FourDigitYears and PatternOfDatePicture give with tables of
 * literal texts. Local builds the broken-down time and Formatted turns it and a pattern into text;
 * the two kinds of rewriting are also chained once, from a Windows picture to a four-digit date.
 * The tables use EXPECT and print the row's input, so one wrong row does not hide those after it.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/DatePattern.h"

namespace quarrow {
namespace {

// Takes the numbers as a calendar shows them, while std::tm counts years from 1900 and months from
// 0: 2023, 3, 5 is kept as tm_year 123, tm_mon 2, tm_mday 5.
std::tm Local(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // mktime rewrites its argument to fit the time zone, so it gets a copy and the fields set above
  // stay as asked. The -1 leaves it to the library whether summer time holds.
  std::tm probe = local;
  probe.tm_isdst = -1;
  // Week day and year day from the C library where it knows the year, else set by the caller.
  if (std::mktime(&probe) != -1) {
    // For 5 March 2023 these are 0 (Sunday) and 63, counted from 0, which the first test expects
    // as "7 0" from "%u %w" and "064" from "%j".
    local.tm_wday = probe.tm_wday;
    local.tm_yday = probe.tm_yday;
  }
  return local;
}

std::string Formatted(const std::tm& local, const std::string& pattern) {
  std::string text;
  AppendDatePattern(text, local, pattern);
  return text;
}

// Besides the known conversions, the rows fix what happens to the rest: an unknown "%q", a lone
// "%" at the end and an unfinished "%-" come out unchanged.
TEST(DatePattern, ConversionsAsTheCLibraryWritesThem) {
  const std::tm local = Local(2023, 3, 5, 7, 4, 9);
  const struct {
    const char* Pattern;
    const char* Text;
  } cases[] = {
      {"%d.%m.%Y", "05.03.2023"},
      {"%-d/%-m/%y", "5/3/23"},
      {"%e|%_d|%0e", " 5| 5|05"},
      {"%F", "2023-03-05"},
      {"%D", "03/05/23"},
      {"%H:%M:%S", "07:04:09"},
      {"%I %p", "07 AM"},
      {"%T %R", "07:04:09 07:04"},
      {"%j", "064"},
      {"%a %A", "Sun Sunday"},
      {"%b %h %B", "Mar Mar March"},
      {"%u %w", "7 0"},
      {"%C", "20"},
      {"100%%", "100%"},
      {"%q %", "%q %"},
      {"a%tb%nc", "a\tb\nc"},
      {"", ""},
      {"%-", "%-"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Formatted(local, c.Pattern), c.Text) << c.Pattern;
  }
}

TEST(DatePattern, YearsFarFromNow) {
  std::tm early = Local(1, 1, 1, 0, 0, 0);
  early.tm_year = 1 - 1900;
  EXPECT_EQ(Formatted(early, "%d.%m.%Y %y %C"), "01.01.1 01 00");
  std::tm late = early;
  late.tm_year = 30000 - 1900;
  EXPECT_EQ(Formatted(late, "%Y-%m-%d %y"), "30000-01-01 00");
  std::tm beforeChrist = early;
  // The century is rounded down, not towards zero: -5 is 95 years into century -1, so "%y" gives
  // 95 and not a negative number.
  beforeChrist.tm_year = -5 - 1900;
  EXPECT_EQ(Formatted(beforeChrist, "%Y %y"), "-5 95");
}

// A year read back in the wrong century would move a date by a hundred years.
TEST(DatePattern, TwoDigitYearsAreWrittenInFour) {
  // "%D" has to be spelled out because it hides a two-digit year. "%C%y" stays, since the two
  // together already read as 1925, but in "%C-%y" they are apart and the year is widened.
  const struct {
    const char* Pattern;
    const char* FourDigits;
  } cases[] = {
      {"%m/%d/%y", "%m/%d/%Y"},
      {"%d.%m.%y", "%d.%m.%Y"},
      {"%-d/%-m/%-y", "%-d/%-m/%Y"},
      {"%d. %m. %_y|%0y|%2y", "%d. %m. %Y|%Y|%Y"},
      {"%D", "%m/%d/%Y"},
      {"%g", "%G"},
      {"%Oy/%Om/%Od", "%OC%Oy/%Om/%Od"},
      // Already the whole year: a century and its year, an era's own year, four digits.
      {"%C%y %OC%Oy %_C%y", "%C%y %OC%Oy %_C%y"},
      {"%d/%m/%Ey", "%d/%m/%Ey"},
      {"%Y-%m-%d %F %G", "%Y-%m-%d %F %G"},
      // A century apart from its year, a literal y, a pattern that ends in a lone '%'.
      {"%C-%y 100%%y", "%C-%Y 100%%y"},
      {"%y%", "%Y%"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FourDigitYears(c.Pattern), c.FourDigits) << c.Pattern;
    // Rewriting a second time must change nothing, so a pattern that may already have been widened
    // can be passed in again.
    EXPECT_EQ(FourDigitYears(c.FourDigits), c.FourDigits) << c.Pattern;
  }
  const std::tm local = Local(1925, 3, 5, 7, 4, 9);
  EXPECT_EQ(Formatted(local, FourDigitYears("%d.%m.%y|%D")), "05.03.1925|03/05/1925");
  // The whole chain: "d-MMM-yy" becomes "%-d-%b-%y", then "%-d-%b-%Y", then the text.
  EXPECT_EQ(Formatted(local, FourDigitYears(PatternOfDatePicture("d-MMM-yy"))), "5-Mar-1925");
}

// The length of a run of letters picks the form: d, dd, ddd and dddd give "%-d", "%d", "%a" and
// "%A". Quoted text is literal, a doubled quote is one quote, and an unclosed quote runs to the
// end. A literal '%' must be doubled, or the pattern would read it as the start of a conversion.
TEST(DatePattern, WindowsPicturesAsPatterns) {
  const struct {
    const char* Picture;
    const char* Pattern;
  } cases[] = {
      {"M/d/yyyy", "%-m/%-d/%Y"},
      {"dd.MM.yyyy", "%d.%m.%Y"},
      {"yyyy-MM-dd", "%Y-%m-%d"},
      {"d-MMM-yy", "%-d-%b-%y"},
      {"dddd, MMMM d", "%A, %B %-d"},
      {"ddd dd", "%a %d"},
      {"yyyy'年'M'月'd'日'", "%Y年%-m月%-d日"},
      {"dd 'de' MM", "%d de %m"},
      {"d''MM", "%-d'%m"},
      {"gg yyyy", " %Y"},
      {"d%M", "%-d%%%-m"},
      {"'100%' d", "100%% %-d"},
      {"'open", "open"},
      {"y", "%-y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PatternOfDatePicture(c.Picture), c.Pattern) << c.Picture;
  }
}

}  // namespace
}  // namespace quarrow
