/*
 * Checks three text helpers by tables of input and exact result: the parameters that make Explorer
 * select a file, the message for an error code, and the path cut from a line of a report. Paths
 * leave the report as narrow text, while Explorer's parameters are wide.
 */
#include <gtest/gtest.h>

#include "actions/RevealPath.h"
#include "actions/windows/Explorer.h"

namespace quarrow {
namespace {

TEST(Explorer, SelectsThePathAsGivenOrQuotedWhereACommaWouldEndIt) {
  // Explorer separates its parameters by commas, so a path containing one is quoted whole. Spaces
  // alone bring no quotes, and an empty path leaves just the switch.
  const struct {
    const wchar_t* Path;
    const wchar_t* Parameters;
  } cases[] = {
      {L"c:\\data\\big file.iso", L"/select, c:\\data\\big file.iso"},
      {L"\\\\server\\share\\x.bin", L"/select, \\\\server\\share\\x.bin"},
      {L"", L"/select, "},
      {L"c:\\a,b\\c.txt", L"/select, \"c:\\a,b\\c.txt\""},
      {L"c:\\x\\,\\y", L"/select, \"c:\\x\\,\\y\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExplorerParameters(c.Path), c.Parameters) << c.Path;
  }
}

TEST(Explorer, ErrorTextsByTheShellsCode) {
  // The number appears in each message, so codes without a text of their own, here 5 and 32, can
  // still be told apart.
  const struct {
    int Code;
    const wchar_t* Text;
  } cases[] = {
      {2, L"Explorer error code: 2 Explorer.exe not found"},
      {3, L"Explorer error code: 3 C:\\Windows not found"},
      {11, L"Explorer error code: 11 Program error, bad format"},
      {5, L"Explorer error code: 5 Unknown error"},
      {32, L"Explorer error code: 32 Unknown error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExplorerErrorText(c.Code), c.Text);
  }
}

TEST(Explorer, ThePathOfAWindowsReportLine) {
  // Sizes and paths may both contain commas, so neither the first nor the last comma marks the
  // path. Fixed columns fail too: 1,000,000,000,000 takes 17 characters where the other sizes are
  // padded to 16. A line without a drive or share path after the time gives an empty result.
  const struct {
    const char* Line;
    const char* Path;
  } cases[] = {
      {"           5,000,    12/26/2026 00:30,z:\\tmp\\big.bin", "z:\\tmp\\big.bin"},
      {"           1,234,    12/26/2026 00:30,C:\\a,b\\c d.txt", "C:\\a,b\\c d.txt"},
      {"1,000,000,000,000,    12/26/2026 00:30,c:\\huge.vhd", "c:\\huge.vhd"},
      {"             300,    12/26/2026 00:30,\\\\srv\\share\\f", "\\\\srv\\share\\f"},
      {"", ""},
      {"3 file sizes checked", ""},
      {"           5,000,    12/26/2026 00:30,relative\\name", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathFromReportLine(c.Line), c.Path) << c.Line;
  }
}

}  // namespace
}  // namespace quarrow
