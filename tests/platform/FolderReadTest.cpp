#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Descriptors.h"
#include "platform/DirEntry.h"
#include "platform/FolderRead.h"
#include "platform/MountTable.h"
#include "platform/UsedInodes.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// Every name of the folder with its metadata, in the order read.
std::string ReadAll(TOpenFolder& folder) {
  // Each call adds to the names already held, so the chunk has the whole folder once the loop
  // ends. The last status is kept to tell a complete listing from a failed one.
  TNameChunk names;
  TListed listed;
  while ((listed = folder.ReadNames(names)) == TListed::Names) {
  }
  std::vector<std::string> lines;
  for (size_t i = 0; i < names.Size(); ++i) {
    TDirEntry entry;
    const int error = folder.Stat(names.Name(i), entry);
    lines.push_back(
        std::string(names.Name(i)) + (entry.IsFolder ? "/ " : " ") +
        (error != 0 ? "error" : std::to_string(entry.Size) + " " + std::to_string(entry.MTime)));
  }
  // A filesystem lists names in an order of its own, so the lines are sorted by byte to match a
  // fixed text: "..." comes before "..a", and both before ".hidden".
  std::sort(lines.begin(), lines.end());
  // Marks a listing that broke off, so that the names read before the failure cannot pass for the
  // whole folder.
  std::string text = listed == TListed::End ? "" : "failed\n";
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

// Names such as "..a", "..." and "..d" only begin like the two entries left out, so they catch a
// filter that looks at the first characters alone.
TEST(FolderRead, ListsEveryNameButDotAndDotDotWithItsOwnMetadata) {
  test::TTempTree tree;
  tree.File("big", 5000000, 1600000000);
  tree.File(".hidden", 7, 1);
  tree.File("..a", 8, 2);
  tree.File("...", 9, 3);
  tree.File("..d/inside", 1);
  tree.File("line\nbreak", 3, 4);
  tree.Symlink("link", "big");
  TOpenFolder folder(tree.Root(), std::nullopt, true);
  ASSERT_TRUE(folder.Open());
  const std::string big = "big 5000000 1600000000\n";
  // The link's size is the length of its target, "big", hence 3 and not 5000000: the metadata is
  // the link's own. Its time is that of its creation, so it has to be read back.
  struct stat link {};
  ASSERT_EQ(lstat(tree.PathOf("link").c_str(), &link), 0);
  const std::string linkLine = "link 3 " + std::to_string(link.st_mtim.tv_sec) + "\n";
  // A folder's size depends on the filesystem, so it is taken from lstat and not written out.
  struct stat folderInfo {};
  ASSERT_EQ(lstat(tree.PathOf("..d").c_str(), &folderInfo), 0);
  EXPECT_EQ(ReadAll(folder), "... 9 3\n..a 8 2\n..d/ " + std::to_string(folderInfo.st_size) + " " +
                                 std::to_string(folderInfo.st_mtim.tv_sec) + "\n.hidden 7 1\n" +
                                 big + "line\nbreak 3 4\n" + linkLine);

  // Thousands of names come in several buffers, all of them once.
  for (int i = 0; i < 3000; ++i) {
    tree.File("many/" + std::to_string(i), i);
  }
  TOpenFolder many(tree.PathOf("many/"), FolderIdentity(tree.PathOf("many/")), false);
  TNameChunk names;
  int reads = 0;
  // Counts the calls that gave names. More than one shows that the listing went past a single
  // buffer, and the total of 3,000 that later calls kept the earlier names.
  while (many.ReadNames(names) == TListed::Names) {
    ++reads;
  }
  EXPECT_EQ(names.Size(), 3000u);
  EXPECT_GT(reads, 1);
}

TEST(FolderRead, OpensOnlyTheFolderExpected) {
  test::TTempTree tree;
  tree.File("sub/file", 1);
  tree.Symlink("link-to-sub", "sub");
  tree.File("closed/inside", 1);
  tree.Chmod("closed", 0);
  const auto sub = FolderIdentity(tree.PathOf("sub/"));
  // The cases below read through this value, so the test must stop here if the identity is
  // missing.
  ASSERT_TRUE(sub);
  const auto linked = FolderIdentity(tree.PathOf("link-to-sub/"));
  struct TCase {
    std::string Path;
    std::optional<TFileIdentity> Expected;
    bool FollowLink;
    int Error;
  };
  // An Error of 0 means the folder must open. The second case asks for the inode after the real
  // one, as if another folder had taken the path, and must fail like a folder that is gone.
  const TCase cases[] = {
      {tree.PathOf("sub/"), sub, false, 0},
      {tree.PathOf("sub/"), TFileIdentity{sub->Device, sub->Inode + 1}, false, ENOENT},
      {tree.PathOf("link-to-sub/"), linked, false, ENOTDIR},  // a link put in a folder's place
      {tree.PathOf("link-to-sub/"), std::nullopt, true, 0},   // a root given as a link
      {tree.PathOf("sub/file/"), std::nullopt, false, ENOTDIR},
      {tree.PathOf("missing/"), std::nullopt, false, ENOENT},
      {tree.PathOf("closed/"), std::nullopt, false, EACCES},
  };
  // Root could open "closed" in spite of its mode 0, so EACCES can only be expected without
  // privileges.
  const std::string results = test::AsUnprivilegedUser([&] {
    std::string mismatches;
    for (const TCase& c : cases) {
      const TOpenFolder folder(c.Path, c.Expected, c.FollowLink);
      // A case fails if the folder opens when it should not, or the reverse, or if it fails with
      // another error. The error is not looked at when opening was expected and happened.
      if (folder.Open() != (c.Error == 0) || (c.Error != 0 && folder.Error() != c.Error)) {
        mismatches += c.Path + ": " + std::to_string(folder.Error()) + "\n";
      }
    }
    return mismatches;
  });
  EXPECT_EQ(results, "");
}

// /proc is normally a mount of its own and /etc part of the root filesystem, which gives one entry
// for each answer. Where the kernel does not tell, only the opening and the metadata call are
// checked.
TEST(FolderRead, KnowsAMountRootWhereTheKernelTells) {
  TOpenFolder root("/", std::nullopt, true);
  ASSERT_TRUE(root.Open());
  TDirEntry proc;
  ASSERT_EQ(root.Stat("proc", proc), 0);
  if (proc.MountRootKnown) {
    EXPECT_TRUE(proc.IsMountRoot);
    TDirEntry etc;
    ASSERT_EQ(root.Stat("etc", etc), 0);
    EXPECT_FALSE(etc.IsMountRoot);
  }
}

// Makes a chain of folders in the open folder `at`, the first named `first`, whose path relative to
// `at` is `length` bytes long; returns that path and the last folder's identity.
std::string MakeFolderChain(int at, const std::string& first, size_t length,
                            TFileIdentity& identity) {
  std::string relative;
  int fd = dup(at);
  for (std::string name = first; !name.empty();) {
    EXPECT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = next;
    relative += (relative.empty() ? "" : "/") + name;
    // Each further name takes a separator and at least one byte.
    const size_t room = length > relative.size() + 1 ? length - relative.size() - 1 : 0;
    name.assign(room > 201 ? 200 : room, 'd');
  }
  struct stat info {};
  EXPECT_EQ(fstat(fd, &info), 0);
  close(fd);
  identity = {info.st_dev, info.st_ino};
  EXPECT_EQ(relative.size(), length);
  return relative;
}

// The kernel takes a path shorter than PATH_MAX bytes at once; from PATH_MAX on it is opened in
// pieces, whole or relative to an open folder.
TEST(FolderRead, PathsOfPathMaxBytesAndMoreAreOpenedInPieces) {
  test::TTempTree tree;
  const TOpenFolder top(tree.Root(), std::nullopt, true);
  const int topFd = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_TRUE(top.Open());
  const size_t root = tree.Root().size();
  for (const size_t length :
       {size_t{PATH_MAX} - 1, size_t{PATH_MAX}, size_t{PATH_MAX} + 1, 2 * size_t{PATH_MAX}}) {
    const std::string tag = std::to_string(length);
    TFileIdentity whole;
    const std::string wholePath =
        tree.Root() + MakeFolderChain(topFd, "w" + tag, length - root, whole);
    const TOpenFolder byPath(wholePath + "/", whole, false);
    EXPECT_TRUE(byPath.Open()) << length << ": " << byPath.Error();
    TFileIdentity below;
    const std::string relative = MakeFolderChain(topFd, "r" + tag, length, below);
    const TOpenFolder byRelative(top, relative + "/", below);
    EXPECT_TRUE(byRelative.Open()) << length << ": " << byRelative.Error();
  }
  close(topFd);
}

// Takes the number after "FDSize:", 7 characters in; stoi skips the blank space before it.
int DescriptorTableSize() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("FDSize:")) {
      return std::stoi(line.substr(7));
    }
  }
  return 0;
}

// The size is read after the widening descriptor was closed, so this also shows that the table
// stays wide.
TEST(Descriptors, TheTableIsWidenedOnce) {
  WidenDescriptorTable(700);
  EXPECT_GE(DescriptorTableSize(), 700);
  // The descriptor used to widen it is closed again.
  struct stat info {};
  EXPECT_NE(fstat(699, &info), 0);
}

TEST(UsedInodes, CountedOnlyForAMountPoint) {
  test::TTempTree tree;
  EXPECT_EQ(UsedInodesOfMount(tree.Root()), 0u);  // a folder inside a filesystem
  EXPECT_EQ(UsedInodesOfMount(tree.PathOf("missing/")), 0u);
  // The mount that holds the tree as the mount table lists it: in a chroot "/" is no mount point.
  const std::vector<TMount> mounts = ReadMountTable();
  // Links are resolved first, because the mount table holds real paths and a temporary folder may
  // be reached through a link.
  const std::string mountPoint =
      MountPointOf(std::filesystem::canonical(tree.Root()).string(), mounts);
  // The mount point found need not be an entry of the table, and UsedInodesOfMount counts only for
  // mount points, so the counts are compared just when it is listed.
  const bool listed = std::any_of(mounts.begin(), mounts.end(), [&](const TMount& mount) {
    return mount.MountPoint == mountPoint;
  });
  struct statvfs counts {};
  ASSERT_EQ(statvfs(mountPoint.c_str(), &counts), 0);
  if (listed && counts.f_files > 0) {
    EXPECT_GT(UsedInodesOfMount(mountPoint), 0u);  // other tests may be making files meanwhile
    // Used inodes are part of the filesystem's total, so f_files is the upper bound even while
    // other processes create files.
    EXPECT_LE(UsedInodesOfMount(mountPoint), counts.f_files);
  }
  EXPECT_EQ(UsedInodesOfMount("/proc/"), 0u);  // a filesystem that keeps no inode counts
}

}  // namespace
}  // namespace quarrow
