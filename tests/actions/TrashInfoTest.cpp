/*
 * Checks the pure text side of trashing, with no file touched: how a path is encoded, how it is
 * made relative to a top folder, what the information file says and which name an entry gets. The
 * pieces meet in TrashInfoText, whose Path line carries an encoded path. The naming cases are tied
 * to the information file too, because its longer name must also fit the limit for a file name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "actions/linux/TrashInfo.h"
#include "tests/support/ZoneForTest.h"

namespace quarrow {
namespace {

TEST(TrashInfo, PathKeepsOnlyUnreservedBytesAndSlashes) {
  // Path is a std::string because one case holds a null byte: it is built with an explicit length
  // of 5, where a plain literal would end before the null.
  const struct {
    std::string Path;
    std::string Encoded;
  } cases[] = {
      {"/home/ann/Videos/clip-2_v1.0~.mkv", "/home/ann/Videos/clip-2_v1.0~.mkv"},
      {"/a b/100%.txt", "/a%20b/100%25.txt"},
      {"/new\nline\t?#&=+;,", "/new%0Aline%09%3F%23%26%3D%2B%3B%2C"},
      {"/caf\xC3\xA9", "/caf%C3%A9"},
      {"/not-utf8-\xFF\x80", "/not-utf8-%FF%80"},
      {"relative/to/top", "relative/to/top"},
      {std::string("/nul\0", 5), "/nul%00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PercentEncodedPath(c.Path), c.Encoded) << c.Path;
  }
}

// An empty top folder leaves the path absolute. The top folder "/" already ends in the slash that
// the others lack, so just one character may be cut: /srv/data/a.iso becomes srv/data/a.iso.
TEST(TrashInfo, AFolderTrashNamesThePathFromItsTopFolder) {
  const struct {
    const char* Path;
    const char* TopDir;
    const char* Named;
  } cases[] = {
      {"/home/ann/a.iso", "", "/home/ann/a.iso"},
      {"/media/usb/films/a.iso", "/media/usb", "films/a.iso"},
      {"/media/usb/a.iso", "/media/usb", "a.iso"},
      {"/srv/data/a.iso", "/", "srv/data/a.iso"},
      {"/a.iso", "/", "a.iso"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrashInfoPath(c.Path, c.TopDir), c.Named) << c.Path << " in " << c.TopDir;
  }
}

TEST(TrashInfo, TheInfoFileNamesThePathAndTheLocalTimeOfDeletion) {
  const test::TZoneForTest zone("XST-3");  // three hours east of UTC
  const std::time_t when = 1700000000;     // 2023-11-14 22:13:20 UTC
  // 22:13:20 UTC plus three hours is 01:13:20 on the next day, so a date taken in UTC would show
  // at once.
  EXPECT_EQ(TrashInfoText("/data/a b.iso", when),
            "[Trash Info]\nPath=/data/a%20b.iso\nDeletionDate=2023-11-15T01:13:20\n");
  EXPECT_EQ(TrashInfoText("images/x", when),
            "[Trash Info]\nPath=images/x\nDeletionDate=2023-11-15T01:13:20\n");
}

TEST(TrashInfo, NamesInTheTrashAreNumberedAndFitWithTheirInfoSuffix) {
  const std::string longAscii(300, 'a');
  // 'é' is two bytes: 122 of them end at byte 244, so the 245th byte would split one.
  std::string longUtf8;
  for (int i = 0; i < 130; ++i) {
    longUtf8 += "\xC3\xA9";
  }
  // These bytes never start a UTF-8 character, so there is no character to cut back to; the name
  // is still cut at 245 bytes and not to nothing.
  const std::string notUtf8(300, '\x80');
  const struct {
    std::string Name;
    unsigned Attempt;
    std::string Expected;
  } cases[] = {
      {"disk.img", 1, "disk.img"},
      {"disk.img", 2, "disk.img.2"},
      {"disk.img", 17, "disk.img.17"},
      {".hidden", 3, ".hidden.3"},
      {longAscii, 1, std::string(245, 'a')},
      {longAscii, 12, std::string(242, 'a') + ".12"},
      {longUtf8, 1, longUtf8.substr(0, 244)},
      {notUtf8, 1, std::string(245, '\x80')},
  };
  for (const auto& c : cases) {
    // A file name may have 255 bytes and ".trashinfo" takes 10, which leaves 245. The number is
    // taken off that: attempt 12 adds ".12", so 242 bytes of the name remain.
    const std::string name = TrashName(c.Name, c.Attempt);
    EXPECT_EQ(name, c.Expected) << c.Name.substr(0, 20) << " #" << c.Attempt;
    EXPECT_LE(name.size() + std::string(".trashinfo").size(), 255u);
  }
}

}  // namespace
}  // namespace quarrow
