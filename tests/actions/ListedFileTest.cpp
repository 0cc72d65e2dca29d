/*
 * Checks that a file noted earlier by path, size, time and identity is acted on only while that
 * path still leads to the same file. Each test builds a folder tree, takes a listing with lstat,
 * and then runs the lookup with openat2 and with the seam that does without it. ActingSeams is
 * state shared by the whole process, so it is set just before the calls under test and reset
 * afterwards.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "actions/ListedFile.h"
#include "actions/linux/ActingSeams.h"
#include "actions/linux/FoundFile.h"
#include "actions/linux/PermanentDelete.h"
#include "actions/linux/Trash.h"
#include "platform/DirEntry.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

class ListedFileTest : public ::testing::Test {
 protected:
  // Also runs after a failed check, so no seam leaks into the next test.
  void TearDown() override { ActingSeams() = {}; }

  // The file at `relative` as the walk lists it: size, time, identity.
  TListedFile Listed(const std::string& relative) const {
    // lstat describes a link in the last place itself, not its target. Links among the folders
    // before it are still followed.
    struct stat status {};
    EXPECT_EQ(lstat(FTree.PathOf(relative).c_str(), &status), 0) << relative;
    TListedFile file(FTree.PathOf(relative), status.st_size, status.st_mtime, false,
                     TFileIdentity{status.st_dev, status.st_ino});
    // st_blocks counts units of 512 bytes whatever the filesystem's block size, so 8 blocks are
    // 4096 bytes.
    file.SpaceOnDisk = int64_t{status.st_blocks} * 512;
    file.Links = static_cast<uint32_t>(status.st_nlink);
    return file;
  }
  std::string Contents(const std::string& relative) const {
    std::ifstream in(FTree.PathOf(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  test::TTempTree FTree;
};

// After the run, a folder on the listed path is replaced: by a link to another folder, or by
// another folder, each holding a file of the same size and time under the same name. No action
// reaches that file, on a kernel with openat2 or without.
TEST_F(ListedFileTest, AFolderOnThePathSwappedForAnotherLeadsNoActionToTheOtherFile) {
  // The two swaps are caught differently: the link by walking the path, the replaced folder only
  // by the identity of the file found there.
  const struct {
    const char* Case;
    bool Link;
    const char* Failure;
  } cases[] = {
      {"a link", true,
       "The file has changed since the list was made: a folder on its path is now a link"},
      {"another folder", false,
       "The file has changed since the list was made: another file has taken its name"},
  };
  // Each entry reduces its action's outcome to the failure text, so one loop can hold all three to
  // the same message.
  const std::function<std::string(const TListedFile&)> acts[] = {
      [](const TListedFile& file) { return FindAsListed(file).Failure; },
      [this](const TListedFile& file) {
        return MoveToTrash(file, FTree.PathOf("data/Trash")).Failure;
      },
      [](const TListedFile& file) { return DeletePermanently(file).Failure; },
  };
  int run = 0;
  for (const bool withoutOpenat2 : {false, true}) {
    for (const auto& c : cases) {
      for (size_t act = 0; act < std::size(acts); ++act) {
        // Each run rearranges its folders, so each gets its own: 2 ways of opening, 2 swaps and 3
        // actions make run1 to run12.
        const std::string top = "run" + std::to_string(++run) + "/";
        // Size and time are equal on purpose: a check of those alone would accept the wrong file.
        FTree.File(top + "listed/deep/file.iso", 4096, 1700000000);
        FTree.File(top + "elsewhere/deep/file.iso", 4096, 1700000000);
        // Must come before the rename, while the path still leads to the original, whose identity
        // is noted here.
        const TListedFile listed = Listed(top + "listed/deep/file.iso");
        // Renamed, not deleted: the original keeps its inode, so the number cannot pass to another
        // file, and its survival can be checked below.
        std::filesystem::rename(FTree.PathOf(top + "listed"), FTree.PathOf(top + "listed-old"));
        if (c.Link) {
          FTree.Symlink(top + "listed", "elsewhere");
        } else {
          std::filesystem::rename(FTree.PathOf(top + "elsewhere"), FTree.PathOf(top + "listed"));
        }
        ActingSeams().WithoutOpenat2 = withoutOpenat2;
        EXPECT_EQ(acts[act](listed), c.Failure)
            << c.Case << ", action " << act << (withoutOpenat2 ? ", without openat2" : "");
        ActingSeams() = {};
        // Where the other file lies now: the link leaves it under "elsewhere", the rename has
        // brought it under "listed".
        const std::string other = c.Link ? "elsewhere" : "listed";
        EXPECT_TRUE(std::filesystem::exists(FTree.PathOf(top + other + "/deep/file.iso")))
            << c.Case << ", action " << act;
        EXPECT_TRUE(std::filesystem::exists(FTree.PathOf(top + "listed-old/deep/file.iso")))
            << c.Case << ", action " << act;
      }
    }
  }
  // All runs share this trash, so one look after the loops covers every attempted move.
  EXPECT_FALSE(std::filesystem::exists(FTree.PathOf("data/Trash/files/file.iso")));
}

// The same folders, as listed: each way of reaching them finds the file and its real folder.
TEST_F(ListedFileTest, AFileAsListedIsFoundInItsRealFolder) {
  FTree.File("a/b/c/file", 100);
  for (const bool withoutOpenat2 : {false, true}) {
    ActingSeams().WithoutOpenat2 = withoutOpenat2;
    const TFoundFile found = FindAsListed(Listed("a/b/c/file"));
    EXPECT_EQ(found.Failure, "") << withoutOpenat2;
    EXPECT_EQ(found.Name, "file");
    // canonical() resolves links, so the comparison also holds where the temporary folder is
    // itself reached through one.
    EXPECT_EQ(found.RealFolder, std::filesystem::canonical(FTree.PathOf("a/b/c")).string());
    int error = 0;
    // The path names a file, not a folder, so opening it as one must fail, and with the same error
    // by either way.
    EXPECT_FALSE(OpenFolderWithoutLinks(FTree.PathOf("a/b/c/file"), error));
    EXPECT_EQ(error, ENOTDIR) << withoutOpenat2;
  }
}

}  // namespace
}  // namespace quarrow
