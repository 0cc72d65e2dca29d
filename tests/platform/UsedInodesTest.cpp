#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <string>

#include "platform/UsedInodes.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// A small tmpfs of its own with a known number of inodes, unmounted however the test ends.
class TSmallTmpfs {
 public:
  explicit TSmallTmpfs(const std::string& folder) : FFolder(folder) {
    FMounted = mount("quarrow-test", folder.c_str(), "tmpfs", 0, "nr_inodes=1000,size=1m") == 0;
  }
  ~TSmallTmpfs() {
    if (FMounted) {
      umount2(FFolder.c_str(), MNT_DETACH);
    }
  }
  TSmallTmpfs(const TSmallTmpfs&) = delete;
  TSmallTmpfs& operator=(const TSmallTmpfs&) = delete;
  bool Mounted() const { return FMounted; }

 private:
  std::string FFolder;
  bool FMounted = false;
};

TEST(UsedInodes, CountsTheEntriesInUseNotTheFilesystemsRoom) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "mounting a tmpfs needs root";
  }
  test::TTempTree tree;
  tree.Folder("mnt");
  const TSmallTmpfs tmpfs(tree.PathOf("mnt"));
  ASSERT_TRUE(tmpfs.Mounted());
  tree.File("mnt/a", 10);
  tree.File("mnt/sub/b", 10);
  tree.File("mnt/sub/c", 10);
  // The root folder, sub and three files, out of 1,000.
  EXPECT_EQ(UsedInodesOfMount(tree.PathOf("mnt")), 5u);
  EXPECT_EQ(UsedInodesOfMount(tree.PathOf("mnt/")), 5u);
  // A folder inside it would be walked without the rest: no count.
  EXPECT_EQ(UsedInodesOfMount(tree.PathOf("mnt/sub")), 0u);
}

TEST(UsedInodes, NothingForAFolderThatIsNoMountPointOrIsMissing) {
  test::TTempTree tree;
  tree.Folder("plain");
  EXPECT_EQ(UsedInodesOfMount(tree.PathOf("plain")), 0u);
  EXPECT_EQ(UsedInodesOfMount(tree.PathOf("missing")), 0u);
}

}  // namespace
}  // namespace quarrow
