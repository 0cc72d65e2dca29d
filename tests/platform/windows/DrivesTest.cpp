/*
 * Checks the drive table of the running system and the two ways a Windows path is normalised. The
 * drive tests need a machine that has a drive c:, while the path tables compare fixed text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/AbsolutePath.h"
#include "platform/MountTable.h"

namespace quarrow {
namespace {

TEST(WindowsDrives, EveryDriveOnceInOrder) {
  const std::vector<TMount> drives = ReadMountTable();
  ASSERT_FALSE(drives.empty());
  const auto c = std::find_if(drives.begin(), drives.end(),
                              [](const TMount& drive) { return drive.MountPoint == "c:"; });
  ASSERT_NE(c, drives.end());
  EXPECT_FALSE(c->FsType.empty());
  for (size_t i = 0; i < drives.size(); ++i) {
    const std::string& point = drives[i].MountPoint;
    ASSERT_EQ(point.size(), 2u);
    EXPECT_TRUE(point[0] >= 'a' && point[0] <= 'z' && point[1] == ':') << point;
    if (i > 0) {
      // Strictly less rules out a drive listed twice as well as a wrong order.
      EXPECT_LT(drives[i - 1].MountPoint, point);
    }
  }
}

TEST(WindowsDrives, RootPaths) {
  // A root path gets a small drive letter, backslashes for slashes and exactly one backslash at
  // its end. The case of the rest is kept, so D:/Data becomes d:\Data\.
  const struct {
    const char* Path;
    const char* Root;
  } cases[] = {
      {"C:", "c:\\"},
      {"c:\\", "c:\\"},
      {"D:/Data", "d:\\Data\\"},
      {"e:\\a\\b\\", "e:\\a\\b\\"},
      {"relative", "relative\\"},
      {"\\\\srv\\share", "\\\\srv\\share\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AsRootPath(c.Path), c.Root) << c.Path;
  }
  const std::string current = CurrentDriveRootPath();
  ASSERT_EQ(current.size(), 3u);
  EXPECT_TRUE(current[0] >= 'a' && current[0] <= 'z');
  EXPECT_EQ(current.substr(1), ":\\");
}

// What the system makes of a path, the drive letter first: no path built on it begins with a
// character a spreadsheet takes for a formula.
TEST(WindowsDrives, RelativePathsAreMadeFull) {
  const std::string current = AbsolutePath(".");
  ASSERT_GE(current.size(), 3u);
  EXPECT_EQ(current.substr(1, 2), ":\\");
  // The current folder ends with a backslash only when it is a drive's root, such as c:\, so the
  // separator is added just in the other case.
  EXPECT_EQ(AbsolutePath("=1+1"), current + (current.ends_with('\\') ? "" : "\\") + "=1+1");
  EXPECT_EQ(AbsolutePath("d:\\data\\.\\x"), "d:\\data\\x");
  // Unlike AsRootPath, this keeps the drive letter's case.
  EXPECT_EQ(AbsolutePath("D:/data/x"), "D:\\data\\x");
  EXPECT_EQ(AbsolutePath("\\\\srv\\share\\x"), "\\\\srv\\share\\x");
}

}  // namespace
}  // namespace quarrow
