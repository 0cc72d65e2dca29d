/*
 * Checks, on real files in a temporary tree, that a file is acted on only while it is still the
 * one listed. ListedFileIdentity compares the disk with the listed path, size and time, and with
 * the walk's identity if there is one. The identity it returns is then handed to MoveToRecycleBin,
 * which has to refuse if the name leads to another file by then.
 */
#include <gtest/gtest.h>

#include "actions/windows/RecycleBin.h"
#include "platform/MountTable.h"
#include "platform/windows/LongPath.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// Shared by the files made here, so a replacement can match the listed file in time as well as in
// size.
constexpr int64_t kMtime = 1700000000;

TEST(RecycleBin, AFileIsKnownOnlyAsListed) {
  const test::TTempTree tree;
  tree.File("listed.bin", 5000, kMtime);
  tree.Folder("folder");
  const std::string listed = AsRootPath(tree.PathOf("listed.bin"));
  // Drops the last character that AsRootPath leaves, which a file's own path does not have.
  const std::string path = listed.substr(0, listed.size() - 1);
  const std::string folder = AsRootPath(tree.PathOf("folder"));
  const auto walked = ListedFileIdentity(TListedFile(path, 5000, kMtime));
  ASSERT_TRUE(walked);
  // No file needs to have this inode; it only has to differ from the real one.
  const TFileIdentity other{walked->Device, walked->Inode + 1};
  const struct {
    TListedFile File;
    bool Known;
  } cases[] = {
      {{path, 5000, kMtime, {}}, true},
      {{path, 5000, kMtime, false, walked}, true},
      // Another file than the walk met, however alike.
      {{path, 5000, kMtime, false, other}, false},
      {{path, 4999, kMtime, {}}, false},
      {{path, 5000, kMtime + 1, {}}, false},
      {{path + ".gone", 5000, kMtime, {}}, false},
      {{folder.substr(0, folder.size() - 1), 0, kMtime, {}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListedFileIdentity(c.File).has_value(), c.Known)
        << c.File.Path << " " << c.File.Size << " " << c.File.Mtime;
  }
}

TEST(RecycleBin, AFileReplacedAfterTheCheckIsNotMoved) {
  const test::TTempTree tree;
  tree.File("a.bin", 100, kMtime);
  const std::string root = AsRootPath(tree.PathOf("a.bin"));
  const TListedFile file{root.substr(0, root.size() - 1), 100, kMtime};
  // Must be taken before the replacement below, as it stands for what was known when the check was
  // made.
  const auto checked = ListedFileIdentity(file);
  ASSERT_TRUE(checked);
  // Another file of the same size and time now has the name.
  tree.File("b.bin", 100, kMtime);
  const std::string other = AsRootPath(tree.PathOf("b.bin"));
  ASSERT_TRUE(MoveFileExW(LongPathOf(other.substr(0, other.size() - 1)).c_str(),
                          LongPathOf(file.Path).c_str(), MOVEFILE_REPLACE_EXISTING));
  // Proves the setup: the name still passes by size and time, and only the identity has changed.
  // Without this the refusal below could have another cause.
  const auto now = ListedFileIdentity(file);
  ASSERT_TRUE(now);
  ASSERT_NE(*now, *checked);
  const TRecycleOutcome outcome = MoveToRecycleBin(nullptr, file, *checked);
  EXPECT_FALSE(outcome.Moved);
  EXPECT_NE(outcome.Failure.find(L"changed since the list was made"), std::wstring::npos);
  // The refusal must also leave the newcomer in place.
  EXPECT_TRUE(ListedFileIdentity(file));
}

}  // namespace
}  // namespace quarrow
