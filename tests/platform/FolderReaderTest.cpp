/*
 * Runs the folder reader against real temporary trees and compares what it reports with what was
 * put on disk. Many checks drain a reader into a map keyed by name, where a folder that could not
 * be opened looks the same as an empty one. Where that difference matters, the tests ask Opened()
 * or the result of ReadFolder, or put something inside the folder so that an empty answer can only
 * mean a refusal.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/FolderBatch.h"
#include "platform/FolderReader.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

struct TSeen {
  bool IsFolder;
  int64_t Size;
  int64_t MTime;
  bool operator==(const TSeen&) const = default;
};

// The names are copied into strings of the map's own, because the one entry is refilled by each
// Next and the reader is gone on return. A name reported twice would be folded into one key, so
// the map's size counts distinct names.
std::map<std::string, TSeen> ReadAll(const std::string& path,
                                     std::optional<TFileIdentity> expected = std::nullopt) {
  std::map<std::string, TSeen> seen;
  TFolderReader reader(path, expected);
  TDirEntry entry;
  while (reader.Next(entry)) {
    seen[std::string(entry.Name)] = {entry.IsFolder, entry.Size, entry.MTime};
  }
  return seen;
}

TEST(FolderReader, ReportsEachEntryWithItsOwnMetadata) {
  test::TTempTree tree;
  tree.File("big", 5000000, 1600000000);
  tree.File(".hidden", 7, 1600000001);
  tree.File("line\nbreak \"q\",c", 3);
  tree.Folder("sub");
  tree.Symlink("link-to-big", "big");
  tree.Symlink("link-to-sub", "sub");
  ASSERT_EQ(mkfifo(tree.PathOf("fifo").c_str(), 0644), 0);

  const auto seen = ReadAll(tree.Root());
  // The seven are three regular files, a folder, two links and the fifo.
  EXPECT_EQ(seen.size(), 7u);  // no "." or ".."
  EXPECT_EQ(seen.at("big"), (TSeen{false, 5000000, 1600000000}));
  EXPECT_EQ(seen.at(".hidden"), (TSeen{false, 7, 1600000001}));
  EXPECT_EQ(seen.at("line\nbreak \"q\",c").Size, 3);
  EXPECT_TRUE(seen.at("sub").IsFolder);
  // Links are entries of their own, never followed.
  EXPECT_FALSE(seen.at("link-to-sub").IsFolder);
  EXPECT_EQ(seen.at("link-to-big").Size, 3);  // the length of the link text
  EXPECT_FALSE(seen.at("fifo").IsFolder);
}

TEST(FolderReader, UnopenableFoldersReportNothing) {
  test::TTempTree tree;
  tree.File("file", 1);
  // The link leads to the tree's root, which has entries, so an empty result below shows that it
  // was not followed.
  tree.Symlink("link", ".");
  tree.Folder("closed/inner");
  tree.Chmod("closed", 0);
  EXPECT_TRUE(ReadAll(tree.PathOf("missing/")).empty());
  EXPECT_TRUE(ReadAll(tree.PathOf("file/")).empty());
  EXPECT_TRUE(ReadAll(tree.PathOf("link/")).empty());  // a link in a folder's place is not followed
  // Root may open a folder whatever its mode bits say, so mode 0 only refuses when the reader runs
  // as an ordinary user. Either step succeeding leaves a word in the text, and the inner folder
  // makes sure there would be an entry to find.
  const std::string closed = test::AsUnprivilegedUser([&] {
    TFolderReader reader(tree.PathOf("closed/"));
    TDirEntry entry;
    return std::string(reader.Opened() ? "opened" : "") + (reader.Next(entry) ? "entry" : "");
  });
  EXPECT_EQ(closed, "");
}

TEST(FolderReader, FollowsTheRootLinkOnlyWhenAsked) {
  test::TTempTree tree;
  tree.File("real/file", 1);
  tree.Symlink("alias", "real");
  EXPECT_TRUE(ReadAll(tree.PathOf("alias/")).empty());
  TFolderBatch batch;
  ASSERT_TRUE(ReadFolder(tree.PathOf("alias/"), std::nullopt, TLinkPolicy::Follow, batch));
  ASSERT_EQ(batch.Size(), 1u);
  EXPECT_EQ(batch.At(0).Name, "file");
}

TEST(FolderReader, AFolderReplacedSinceItWasListedReportsNothing) {
  test::TTempTree tree;
  tree.File("a/file", 1);
  tree.File("b/file", 1);
  const auto a = FolderIdentity(tree.PathOf("a/"));
  ASSERT_TRUE(a);
  // Both folders hold a single file of the same name and size, so only the identity can tell them
  // apart.
  EXPECT_EQ(ReadAll(tree.PathOf("a/"), a).size(), 1u);
  EXPECT_TRUE(ReadAll(tree.PathOf("b/"), a).empty());
}

TEST(FolderReader, OpensPathsLongerThanPathMax) {
  test::TTempTree tree;
  const std::string component(200, 'd');
  std::string relative;
  // Each round adds 201 characters, until root and relative path together reach at least PATH_MAX
  // + 500, which is 4,596 on Linux.
  while (tree.Root().size() + relative.size() < PATH_MAX + 500) {
    relative += component + "/";
  }
  // Made one level at a time: the whole path is too long for the kernel.
  int fd = open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY);
  for (size_t level = 0; level < relative.size() / (component.size() + 1); ++level) {
    ASSERT_EQ(mkdirat(fd, component.c_str(), 0755), 0);
    const int next = openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY);
    // The parent can be closed once its child is open, so no more than two levels are held open at
    // a time, however deep the tree gets.
    close(fd);
    fd = next;
  }
  close(openat(fd, "deep-file", O_WRONLY | O_CREAT, 0644));
  close(fd);

  const auto seen = ReadAll(tree.Root() + relative);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen.contains("deep-file"));
}

}  // namespace
}  // namespace quarrow
