#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actions/ListedFile.h"
#include "actions/linux/ActingSeams.h"
#include "actions/linux/OverlayLayer.h"
#include "actions/linux/PermanentDelete.h"
#include "actions/linux/Trash.h"
#include "actions/linux/TrashTexts.h"
#include "platform/DirEntry.h"
#include "platform/LocaleSettings.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// A filesystem of limited room mounted for the test's life; where mounting is not allowed (not
// root), Mounted() is false and the test is skipped.
class TLimitedMount {
 public:
  TLimitedMount(const std::string& path, const char* type, const std::string& options)
      : FPath(path) {
    std::filesystem::create_directories(path);
    FMounted = mount(type, path.c_str(), type, 0, options.c_str()) == 0;
  }
  ~TLimitedMount() {
    if (FMounted) {
      umount2(FPath.c_str(), MNT_DETACH);
    }
  }
  TLimitedMount(const TLimitedMount&) = delete;
  TLimitedMount& operator=(const TLimitedMount&) = delete;
  bool Mounted() const { return FMounted; }

 private:
  std::string FPath;
  bool FMounted = false;
};

class FullDriveTest : public ::testing::Test {
 protected:
  void TearDown() override { ActingSeams() = {}; }

  static TListedFile Listed(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    TListedFile file(path, status.st_size, status.st_mtime, false,
                     TFileIdentity{status.st_dev, status.st_ino});
    file.SpaceOnDisk = int64_t{status.st_blocks} * 512;
    return file;
  }
  static void Put(const std::string& path, size_t bytes) {
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
  }
  // Writes files into `folder` until the filesystem takes no more: no inode is left, or, where
  // they are `written`, no block.
  static void Fill(const std::string& folder, bool written) {
    const std::string block(65536, 'f');
    for (int at = 0;; ++at) {
      const std::string path = folder + "/filler" + std::to_string(at);
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) {
        ASSERT_EQ(errno, ENOSPC);
        return;
      }
      ssize_t wrote = 0;
      while (written && (wrote = write(fd, block.data(), block.size())) > 0) {
      }
      close(fd);
      if (wrote < 0) {
        return;
      }
    }
  }
  static std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  test::TTempTree FTree;
};

// No inode left: the delete's private folder cannot be made, and it deletes in place.
TEST_F(FullDriveTest, WithNoInodeLeftDeletingPermanentlyStillFreesTheFile) {
  const std::string top = FTree.PathOf("no-inodes");
  const TLimitedMount limited(top, "tmpfs", "size=4m,nr_inodes=8,mode=0755");
  if (!limited.Mounted()) {
    GTEST_SKIP() << "no filesystem can be mounted here";
  }
  Put(top + "/big", 262144);
  Fill(top, false);
  ASSERT_NE(mkdir((top + "/one-more").c_str(), 0700), 0);
  const TDeleteOutcome outcome = DeletePermanently(Listed(top + "/big"));
  EXPECT_EQ(outcome.Failure, "");
  EXPECT_EQ(outcome.FreedBytes, 262144);
  EXPECT_EQ(Names(top).count("big"), 0u);
  for (const std::string& name : Names(top)) {
    EXPECT_TRUE(name.starts_with("filler")) << name << " left behind";
  }
}

// No block left, with the trash on the same filesystem: the move is refused for want of room and
// says so, leaving the file and the trash as they were, and Delete Permanently frees the space.
TEST_F(FullDriveTest, WithNoBlockLeftTheTrashSaysItHasNoRoomAndDeletingFreesTheSpace) {
  const std::string top = FTree.PathOf("no-blocks");
  const TLimitedMount limited(top, "tmpfs", "size=1m,mode=0755");
  if (!limited.Mounted()) {
    GTEST_SKIP() << "no filesystem can be mounted here";
  }
  const std::string trash = top + "/home/Trash";
  std::filesystem::create_directories(trash + "/files");
  std::filesystem::create_directories(trash + "/info");
  Put(top + "/big", 262144);
  EXPECT_TRUE(TrashHasRoom(top + "/big"));
  Fill(top, true);
  EXPECT_FALSE(TrashHasRoom(top + "/big"));
  const TTrashOutcome trashed = MoveToTrash(Listed(top + "/big"), trash);
  EXPECT_EQ(trashed.Failure, "The trash's information file cannot be written in " + trash +
                                 ": No space left on device");
  EXPECT_TRUE(trashed.NoRoom);
  EXPECT_EQ(Names(trash + "/info"), std::set<std::string>());
  EXPECT_EQ(Names(trash + "/files"), std::set<std::string>());
  EXPECT_TRUE(std::filesystem::exists(top + "/big"));

  struct statvfs before {};
  statvfs(top.c_str(), &before);
  const TDeleteOutcome deleted = DeletePermanently(Listed(top + "/big"));
  EXPECT_EQ(deleted.Failure, "");
  struct statvfs after {};
  statvfs(top.c_str(), &after);
  EXPECT_EQ((after.f_bfree - before.f_bfree) * after.f_frsize, 262144u);
  EXPECT_TRUE(TrashHasRoom(top + "/filler0"));
}

// Where a quota or a folder's link count stops the private folder, or want of room the move into
// it, the delete goes on in place; where permission does, it would stop the delete as well, and
// nothing happens.
TEST_F(FullDriveTest, OnlyWantOfRoomTurnsTheDeleteToTheFormThatNeedsNone) {
  const struct {
    bool AtTheMove;  // else at making the folder
    int Error;
    const char* Failure;
  } cases[] = {
      {false, EDQUOT, ""},
      {false, EMLINK, ""},
      {false, EACCES, "The file cannot be deleted: Permission denied"},
      {true, ENOSPC, ""},
      {true, EPERM, "The file cannot be deleted: Operation not permitted"},
  };
  for (const auto& c : cases) {
    const std::string path = FTree.PathOf("file" + std::to_string(c.Error));
    Put(path, 100);
    const auto fail = [&] {
      errno = c.Error;
      return -1;
    };
    if (c.AtTheMove) {
      ActingSeams().Rename = [&](int, const char*, int, const char*, unsigned) { return fail(); };
    } else {
      ActingSeams().MakeFolder = [&](int, const char*, unsigned) { return fail(); };
    }
    EXPECT_EQ(DeletePermanently(Listed(path)).Failure, c.Failure) << c.Error;
    ActingSeams() = {};
    EXPECT_EQ(std::filesystem::exists(path), *c.Failure != '\0') << c.Error;
    EXPECT_EQ(Names(FTree.Root()).count(path.substr(FTree.Root().size())), *c.Failure != '\0');
  }
  for (const std::string& name : Names(FTree.Root())) {
    EXPECT_TRUE(name.starts_with("file")) << name << " left behind";
  }
}

// On an overlay with little room in its upper layer, a file of a lower layer larger than that
// room is deleted: a rename would copy it up first.
TEST_F(FullDriveTest, OnAnOverlayAFileLargerThanTheRoomLeftIsDeleted) {
  const std::string lower = FTree.PathOf("lower");
  std::filesystem::create_directories(lower + "/sub");
  Put(lower + "/sub/image", 2 << 20);
  const std::string upper = FTree.PathOf("upper");
  const TLimitedMount upperMount(upper, "tmpfs", "size=512k,mode=0755");
  if (!upperMount.Mounted()) {
    GTEST_SKIP() << "no filesystem can be mounted here";
  }
  std::filesystem::create_directories(upper + "/data");
  std::filesystem::create_directories(upper + "/work");
  const std::string merged = FTree.PathOf("merged");
  const TLimitedMount overlay(
      merged, "overlay",
      "lowerdir=" + lower + ",upperdir=" + upper + "/data,workdir=" + upper + "/work");
  if (!overlay.Mounted()) {
    GTEST_SKIP() << "no overlay can be mounted here";
  }
  Put(merged + "/sub/written", 8192);
  std::vector<TListedFile> files{Listed(merged + "/sub/image"), Listed(merged + "/sub/written")};
  NoteOverlayLayers(files);
  EXPECT_EQ(files[0].Layer, TOverlayLayer::Lower);
  EXPECT_EQ(files[1].Layer, TOverlayLayer::Upper);
  TLocaleSettings locale;
  EXPECT_TRUE(DeleteQuestion({files[0]}, locale)
                  .ends_with("\nIt frees no space: the file lies in a read-only lower layer of "
                             "the overlay."))
      << DeleteQuestion({files[0]}, locale);
  EXPECT_TRUE(DeleteQuestion({files[1]}, locale).ends_with("\nIt frees 8192 bytes on disk."))
      << DeleteQuestion({files[1]}, locale);

  const TDeleteOutcome image = DeletePermanently(files[0]);
  EXPECT_EQ(image.Failure, "");
  EXPECT_TRUE(image.InLowerLayer);
  EXPECT_EQ(image.FreedBytes, 0);
  const TDeleteOutcome written = DeletePermanently(files[1]);
  EXPECT_EQ(written.Failure, "");
  EXPECT_FALSE(written.InLowerLayer);
  EXPECT_EQ(written.FreedBytes, 8192);
  EXPECT_EQ(Names(merged + "/sub"), std::set<std::string>());
  EXPECT_TRUE(std::filesystem::exists(lower + "/sub/image")) << "the lower layer is untouched";
}

}  // namespace
}  // namespace quarrow
