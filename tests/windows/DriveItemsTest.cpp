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
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DriveItemText(c.Letter, c.Kind, c.Name), c.Text) << c.Text;
  }
}

TEST(DriveItems, TheSystemsDrivesAsRoots) {
  const std::vector<TDriveItem> drives = ReadDriveItems();
  const auto c = std::find_if(drives.begin(), drives.end(),
                              [](const TDriveItem& drive) { return drive.RootPath == "c:\\"; });
  ASSERT_NE(c, drives.end());
  EXPECT_EQ(c->Text.substr(0, 4), L"c: [");
  EXPECT_GE(c->Icon, 0);
}

}  // namespace
}  // namespace quarrow
