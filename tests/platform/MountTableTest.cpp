/*
 * Feeds hand-written mountinfo text to the parser and checks the fields it yields, then uses
 * parsed mounts to look up which one holds a path. No test here reads the mounts of the running
 * system, so the results do not depend on the machine.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/MountTable.h"

namespace quarrow {
namespace {

TEST(MountTable, ParsesMountInfoLines) {
  // The number of optional fields before the lone dash varies: one, none, two and none. The type
  // and source must therefore be found from the dash, not by a fixed column. The malformed last
  // line is skipped without losing the four before it.
  const auto mounts = ParseMountInfo(
      "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
      "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
      "40 22 0:45 / /media/usb\\040stick rw master:2 shared:3 - vfat /dev/sdb1 rw\n"
      "41 22 0:46 / /mnt/share rw - nfs4 server:/export rw\n"
      "malformed line\n");
  ASSERT_EQ(mounts.size(), 4u);
  EXPECT_EQ(mounts[0].MountPoint, "/");
  EXPECT_EQ(mounts[0].FsType, "ext4");
  EXPECT_EQ(mounts[0].Source, "/dev/sda1");
  EXPECT_EQ(mounts[0].Major, 8u);
  EXPECT_EQ(mounts[0].Minor, 1u);
  EXPECT_EQ(mounts[2].MountPoint, "/media/usb stick");
  EXPECT_EQ(mounts[2].FsType, "vfat");
  EXPECT_EQ(mounts[3].Source, "server:/export");
  EXPECT_TRUE(IsPseudoFilesystem(mounts[1].FsType));
  EXPECT_FALSE(IsPseudoFilesystem(mounts[3].FsType));
}

// The kernel escapes a blank, tab, newline and backslash in a name; one may stand anywhere in it.
TEST(MountTable, EscapesAreDecodedWhereverTheyStand) {
  // An escape is a backslash and three octal digits. With only two digits, as in \04, or with a
  // digit above 7, as in \089, the text stays as it is.
  const std::pair<std::string, std::string> cases[] = {
      {"/mnt/end\\040", "/mnt/end "},         {"/\\040start", "/ start"},
      {"/mnt/a\\011b\\012c", "/mnt/a\tb\nc"}, {"/mnt/back\\134slash", "/mnt/back\\slash"},
      {"/mnt/\\134\\134", "/mnt/\\\\"},       {"/mnt/short\\04", "/mnt/short\\04"},
      {"/mnt/not\\089", "/mnt/not\\089"},     {"/mnt/trailing\\", "/mnt/trailing\\"},
  };
  for (const auto& [field, mountPoint] : cases) {
    // The source field is decoded too. Its escape takes exactly three digits, so \0401 is a blank
    // followed by the character 1.
    const auto mounts = ParseMountInfo("40 22 0:45 / " + field + " rw - ext4 /dev/sdb\\0401 rw\n");
    ASSERT_EQ(mounts.size(), 1u) << field;
    EXPECT_EQ(mounts[0].MountPoint, mountPoint) << field;
    EXPECT_EQ(mounts[0].Source, "/dev/sdb 1") << field;
  }
}

TEST(MountTable, MountPointOfIsTheLongestHoldingMount) {
  const auto mounts = ParseMountInfo(
      "1 0 8:1 / / rw - ext4 a rw\n"
      "2 1 8:2 / /home rw - ext4 b rw\n"
      "3 1 8:3 / /home/user/data rw - ext4 c rw\n");
  EXPECT_EQ(MountPointOf("/home/user", mounts), "/home");
  EXPECT_EQ(MountPointOf("/home", mounts), "/home");
  // A shared beginning is not enough: /home holds a path only if the path ends there or goes on
  // with a slash.
  EXPECT_EQ(MountPointOf("/homework", mounts), "/");
  EXPECT_EQ(MountPointOf("/home/user/data/x", mounts), "/home/user/data");
  // With no mounts at all the answer falls back to the root.
  EXPECT_EQ(MountPointOf("/etc", {}), "/");
}

TEST(MountTable, RootPathEndsWithOneSlash) {
  EXPECT_EQ(AsRootPath("/"), "/");
  EXPECT_EQ(AsRootPath("/home"), "/home/");
  EXPECT_EQ(AsRootPath("/home/"), "/home/");
  EXPECT_EQ(AsRootPath("rel"), "rel/");
}

}  // namespace
}  // namespace quarrow
