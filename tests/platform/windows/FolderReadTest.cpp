/*
 * Exercises the two-step way of reading a folder on Windows: ReadNames delivers names in batches,
 * and Stat then fills in the metadata for each name. A folder is opened by the constructor, and
 * callers must look at Open() before reading, or at Error() if it failed. The helper runs the
 * whole loop and returns sorted lines, while other tests make the calls themselves to look at
 * identities or at the number of batches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/FolderRead.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// Every entry of an open folder, sorted: name, a '\' after a folder's, size and time.
std::vector<std::string> ReadAll(TOpenFolder& folder, bool withFolderDetails = false) {
  std::vector<std::string> lines;
  TNameChunk names;
  TListed listed;
  while ((listed = folder.ReadNames(names)) == TListed::Names) {
    for (size_t i = 0; i < names.Size(); ++i) {
      TDirEntry entry;
      // Stat does not have to supply the name: it is set beforehand, and the check below makes
      // sure that Stat leaves it as it was.
      entry.Name = names.Name(i);
      EXPECT_EQ(folder.Stat(names.Name(i), entry), 0);
      EXPECT_EQ(entry.Name, names.Name(i));
      EXPECT_TRUE(entry.MountRootKnown && !entry.IsMountRoot);
      const bool details = !entry.IsFolder || withFolderDetails;
      lines.push_back(
          std::string(entry.Name) + (entry.IsFolder ? "\\" : "") +
          (details ? " " + std::to_string(entry.Size) + " " + std::to_string(entry.MTime) : ""));
    }
    // ReadNames adds to what the chunk already holds, so without this the earlier names would be
    // described again in the next round.
    names.Clear();
  }
  // The loop stops on anything other than Names, so only this check tells a complete listing from
  // one that broke off.
  EXPECT_EQ(listed, TListed::End);
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(WindowsFolderRead, EntriesAsTheFolderHoldsThem) {
  test::TTempTree tree;
  tree.File("\u0444\u0430\u0439\u043b", 5'000'000'000, 1'600'000'000);  // sparse, above 4 GB
  tree.File("\u6587\u4ef6 \U0001F600", 0, -1'000'000'000);              // before 1970
  tree.File(".hidden", 7, 2'200'000'000);                               // after 2038
  tree.File("trailing blank ", 1, 4'400'000'000);                       // after 2107
  tree.File("sub\\inner", 3);
  TOpenFolder folder(tree.Root(), std::nullopt, true);
  ASSERT_TRUE(folder.Open());
  // The folder's line has no size or time, because the helper leaves them out unless asked. The
  // lines stand in the order of their unsigned bytes, which puts the non-ASCII names last.
  EXPECT_EQ(ReadAll(folder), (std::vector<std::string>{
                                 ".hidden 7 2200000000",
                                 "sub\\",
                                 "trailing blank  1 4400000000",
                                 "\u0444\u0430\u0439\u043b 5000000000 1600000000",
                                 "\u6587\u4ef6 \U0001F600 0 -1000000000",
                             }));
}

TEST(WindowsFolderRead, AFolderIsReadOnlyWhileItIsTheOneListed) {
  test::TTempTree tree;
  tree.File("sub\\file", 1);
  tree.File("other\\file", 2);
  const auto root = FolderIdentity(tree.Root());
  ASSERT_TRUE(root);
  TOpenFolder parent(tree.Root(), root, false);
  ASSERT_TRUE(parent.Open());
  TNameChunk names;
  // A single call has to be enough for the two folders here; if sub were not in this batch, the
  // assertion after the loop would stop the test.
  ASSERT_EQ(parent.ReadNames(names), TListed::Names);
  std::optional<TFileIdentity> sub;
  for (size_t i = 0; i < names.Size(); ++i) {
    TDirEntry entry;
    ASSERT_EQ(parent.Stat(names.Name(i), entry), 0);
    EXPECT_EQ(entry.Device, root->Device) << names.Name(i);
    if (std::string_view(names.Name(i)) == "sub") {
      // This pair is the key for opening the subfolder later, and it must match what
      // FolderIdentity finds by path.
      sub = TFileIdentity{entry.Device, entry.Inode};
    }
  }
  ASSERT_TRUE(sub);
  EXPECT_EQ(FolderIdentity(tree.PathOf("sub\\")), sub);
  TOpenFolder inner(tree.PathOf("sub\\"), sub, false);
  ASSERT_TRUE(inner.Open());
  EXPECT_EQ(ReadAll(inner), std::vector<std::string>{"file 1 1700000000"});
  // Another folder in its place is not read.
  const TOpenFolder other(tree.PathOf("other\\"), sub, false);
  EXPECT_FALSE(other.Open());
  // The folder does exist, but with another identity than expected. It is reported like one that
  // is gone, with the same error as the missing folder below.
  EXPECT_EQ(other.Error(), ENOENT);
  const TOpenFolder missing(tree.PathOf("missing\\"), std::nullopt, true);
  EXPECT_FALSE(missing.Open());
  EXPECT_EQ(missing.Error(), ENOENT);
  EXPECT_FALSE(FolderIdentity(tree.PathOf("sub\\file")));
  EXPECT_FALSE(FolderIdentity(tree.PathOf("missing")));
}

TEST(WindowsFolderRead, PathsLongerThanTheOldLimit) {
  test::TTempTree tree;
  std::string path;
  // Eight levels of 60 letters and a backslash give 488 characters, so together with the root the
  // path is far above the classic limit of 260.
  for (int level = 0; level < 8; ++level) {
    path += std::string(60, static_cast<char>('a' + level)) + "\\";
  }
  ASSERT_GT(tree.Root().size() + path.size(), 500u);
  tree.File(path + "deep", 42);
  ASSERT_TRUE(FolderIdentity(tree.PathOf(path)));
  TOpenFolder folder(tree.PathOf(path), std::nullopt, true);
  ASSERT_TRUE(folder.Open());
  EXPECT_EQ(ReadAll(folder), std::vector<std::string>{"deep 42 1700000000"});
}

// More entries than one listing call's buffer holds.
TEST(WindowsFolderRead, AFolderOfManyBuffers) {
  test::TTempTree tree;
  for (int i = 0; i < 1200; ++i) {
    tree.File("many\\" + std::to_string(i) + std::string(40, 'x'), i);
  }
  TOpenFolder folder(tree.PathOf("many\\"), std::nullopt, true);
  ASSERT_TRUE(folder.Open());
  TNameChunk names;
  int calls = 0;
  // The chunk is deliberately not cleared between calls. It gathers the names of all batches, so
  // the Stat calls below also cover names from early batches after the listing has ended.
  while (folder.ReadNames(names) == TListed::Names) {
    ++calls;
  }
  ASSERT_EQ(names.Size(), 1200u);
  // If a single call had returned everything, the test would never have crossed from one buffer to
  // the next.
  EXPECT_GT(calls, 1);
  int64_t total = 0;
  for (size_t i = 0; i < names.Size(); ++i) {
    TDirEntry entry;
    ASSERT_EQ(folder.Stat(names.Name(i), entry), 0);
    total += entry.Size;
  }
  // The file sizes are the numbers 0 to 1,199, whose sum is 719,400; metadata paired with the
  // wrong batch would most likely change it.
  EXPECT_EQ(total, 1199 * 1200 / 2);
}

}  // namespace
}  // namespace quarrow
