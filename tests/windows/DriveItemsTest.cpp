/*
 * Checks the text and icon of drive items, first with a table of made-up drives, then with the
 * drives of the machine that runs the test. The second test needs a drive c: there, and holds the
 * full read against the list made from letters alone, item by item.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "windows/DriveItems.h"

namespace quarrow {

using namespace winwindow;
namespace {

TEST(DriveItems, TextsByKindInSmallLetters) {
  const struct {
    wchar_t Letter;
    TDriveKind Kind;
    const wchar_t* Name;
    const wchar_t* Text;
  } cases[] = {
      {L'C', TDriveKind::Fixed, L"Windows", L"c: [windows]"},
      {L'd', TDriveKind::Fixed, L"", L"d: []"},
      {L'E', TDriveKind::Optical, L"AUDIO_CD", L"e: [audio_cd]"},
      {L'R', TDriveKind::Ram, L"\u00C4RGER", L"r: [\u00E4rger]"},
      {L'N', TDriveKind::Network, L"\\\\Server\\Share", L"n: \\\\server\\share"},
      {L'A', TDriveKind::Removable, L"ignored", L"a:"},
      {L'Q', TDriveKind::Unknown, L"", L"q:"},
      // A crafted label neither reorders nor splits the item.
      {L'U', TDriveKind::Fixed, L"gpj.\u202Eexe", L"u: [gpj.?exe]"},
      {L'V', TDriveKind::Fixed, L"two\nlines", L"v: [two?lines]"},
      {L'W', TDriveKind::Network, L"\\\\srv\\a\u2028b", L"w: \\\\srv\\a?b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DriveItemText(c.Letter, c.Kind, c.Name), c.Text) << c.Text;
  }
}

TEST(DriveItems, TheSystemsDrivesAsRootsWithTheirNamesOrByTheirLettersAlone) {
  const std::vector<TDriveItem> read = ReadDriveItems();
  const auto c = std::find_if(read.begin(), read.end(),
                              [](const TDriveItem& drive) { return drive.RootPath == "c:\\"; });
  ASSERT_NE(c, read.end());
  // The check stops before the label, which differs from machine to machine.
  EXPECT_EQ(c->Text.substr(0, 4), L"c: [");
  EXPECT_GE(c->Icon, 0);
  const std::vector<TDriveItem> letters = DriveLetterItems();
  // Both lists are indexed with one counter below, so a difference in length has to end the test
  // here.
  ASSERT_EQ(letters.size(), read.size());
  for (size_t at = 0; at < read.size(); ++at) {
    EXPECT_EQ(letters[at].RootPath, read[at].RootPath);
    // A read text of "c: [windows]" has "c:" as its counterpart, the first two characters.
    EXPECT_EQ(letters[at].Text, read[at].Text.substr(0, 2));
    EXPECT_EQ(letters[at].Icon, -1);
  }
}

}  // namespace
}  // namespace quarrow
