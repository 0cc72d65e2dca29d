#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "actions/linux/TrashContents.h"
#include "tests/support/EnvironmentForTest.h"
#include "tests/support/ScratchMount.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// The user's trash folders on a drive, and nothing else: each entry of their files/ folders is an
// item, whatever it holds; another user's trash, files outside files/, the target of a link and a
// filesystem mounted inside are not counted.
TEST(TrashContents, CountsTheUsersTrashOnTheDrive) {
  test::TTempTree tree;
  const test::TScratchMount drive(tree.PathOf("drive"), "tmpfs");
  if (!drive.Mounted()) {
    GTEST_SKIP() << "no tmpfs mount here (needs root and a mount namespace that allows it)";
  }
  const std::string uid = std::to_string(geteuid());
  const std::string top = "drive/.Trash-" + uid + "/";
  tree.File(top + "files/a", 100);
  tree.File(top + "files/folder/b", 50);
  tree.File(top + "files/folder/deeper/c", 25);
  tree.File(top + "info/a.trashinfo", 1000);
  tree.File("drive/.Trash/" + uid + "/files/shared", 7);
  tree.Chmod("drive/.Trash", 01777);
  tree.File("drive/data/Trash/files/home", 10);
  tree.File("drive/.Trash-4242/files/another-users", 5000);
  tree.File("drive/outside", 9000);
  tree.Symlink(top + "files/link", tree.PathOf("drive/outside"));
  tree.Folder(top + "files/mounted");
  const test::TScratchMount inner(tree.PathOf(top + "files/mounted"), "tmpfs");
  tree.File(top + "files/mounted/on-another-filesystem", 3000);
  {
    std::ofstream written(tree.PathOf(top + "files/written"), std::ios::binary);
    written << std::string(8192, 'x');
  }
  const test::TEnvironmentForTest dataHome("XDG_DATA_HOME", tree.PathOf("drive/data"));
  const TTrashContents contents = MeasureTrash(tree.PathOf("drive/"));
  EXPECT_EQ(contents.Folders.size(), 3u);
  // a, folder, link, mounted, written; shared; home.
  EXPECT_EQ(contents.Items, 7);
  const auto linkSize = static_cast<int64_t>(tree.PathOf("drive/outside").size());
  EXPECT_EQ(contents.Bytes, 100 + 50 + 25 + linkSize + 8192 + 7 + 10);
  EXPECT_GE(contents.SpaceOnDisk, 8192);
  EXPECT_LT(contents.SpaceOnDisk, 9000 + 8192);

  // A drive with no trash of the user's holds none.
  const test::TScratchMount empty(tree.PathOf("empty"), "tmpfs");
  const TTrashContents none = MeasureTrash(tree.PathOf("empty/"));
  EXPECT_TRUE(none.Folders.empty());
  EXPECT_EQ(none.Items, 0);
}

}  // namespace
}  // namespace quarrow
