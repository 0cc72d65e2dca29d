/*
 * Reads real folders on Windows into a batch with ReadFolder and compares the entries with the
 * files just created. A helper turns a batch into sorted lines, so the tests do not depend on the
 * order in which the system lists. The identity found in a parent's listing is also handed on to
 * the read of the subfolder, which is how a folder swapped in the meantime gets noticed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/FolderBatch.h"
#include "platform/FolderReader.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

// Gives one line per entry: the name, a backslash if it is a folder, then size and time. An
// ordinary file reads as "file 1 1700000000".
std::vector<std::string> Described(const TFolderBatch& batch) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < batch.Size(); ++i) {
    const TDirEntry entry = batch.At(i);
    lines.push_back(std::string(entry.Name) + (entry.IsFolder ? "\\ " : " ") +
                    std::to_string(entry.Size) + " " + std::to_string(entry.MTime));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(WindowsFolderListing, EntriesAsTheFolderHoldsThem) {
  test::TTempTree tree;
  tree.File("\u0444\u0430\u0439\u043b", 5'000'000'000, 1'600'000'000);  // sparse, above 4 GB
  tree.File("\u6587\u4ef6 \U0001F600", 0, -1'000'000'000);              // before 1970
  tree.File(".hidden", 7, 2'200'000'000);                               // after 2038
  tree.File("trailing blank ", 1, 4'400'000'000);                       // after 2107
  tree.File("sub\\inner", 3);
  TFolderBatch batch;
  ASSERT_TRUE(ReadFolder(tree.Root(), std::nullopt, TLinkPolicy::Follow, batch));
  // Strings compare by unsigned bytes, so the names starting with UTF-8 bytes 0xD1 and 0xE6 sort
  // after the ASCII ones. Only sub itself is listed, not the file inside it.
  const std::vector<std::string> expected = {
      ".hidden 7 2200000000",
      "sub\\ 0 0",
      "trailing blank  1 4400000000",
      "\u0444\u0430\u0439\u043b 5000000000 1600000000",
      "\u6587\u4ef6 \U0001F600 0 -1000000000",
  };
  std::vector<std::string> described = Described(batch);
  // A folder's own size and time are nobody's concern: only that it is one.
  for (std::string& line : described) {
    if (line.starts_with("sub\\ ")) {
      line = "sub\\ 0 0";
    }
  }
  EXPECT_EQ(described, expected);
}

TEST(WindowsFolderListing, AFolderIsReadOnlyWhileItIsTheOneListed) {
  test::TTempTree tree;
  tree.File("sub\\file", 1);
  tree.File("other\\file", 2);
  const auto root = FolderIdentity(tree.Root());
  ASSERT_TRUE(root);
  TFolderBatch batch;
  ASSERT_TRUE(ReadFolder(tree.Root(), root, TLinkPolicy::NoFollow, batch));
  std::optional<TFileIdentity> sub;
  for (size_t i = 0; i < batch.Size(); ++i) {
    const TDirEntry entry = batch.At(i);
    EXPECT_EQ(entry.Device, root->Device) << entry.Name;
    if (entry.Name == "sub") {
      // Device and inode as listed must equal what FolderIdentity finds by path, as checked below.
      // Otherwise the read of an unchanged subfolder would be refused.
      sub = TFileIdentity{entry.Device, entry.Inode};
    }
  }
  ASSERT_TRUE(sub);
  EXPECT_EQ(FolderIdentity(tree.PathOf("sub\\")), sub);
  TFolderBatch inner;
  EXPECT_TRUE(ReadFolder(tree.PathOf("sub\\"), sub, TLinkPolicy::NoFollow, inner));
  EXPECT_EQ(Described(inner), std::vector<std::string>{"file 1 1700000000"});
  // The other folder in its place is not read.
  EXPECT_FALSE(ReadFolder(tree.PathOf("other\\"), sub, TLinkPolicy::NoFollow, inner));
  // The batch still held the entry of the read before, so size 0 shows that a refused read also
  // empties it.
  EXPECT_EQ(inner.Size(), 0u);
  EXPECT_FALSE(ReadFolder(tree.PathOf("missing\\"), std::nullopt, TLinkPolicy::Follow, inner));
  // The path exists but is a file, and only folders have an identity here.
  EXPECT_FALSE(FolderIdentity(tree.PathOf("sub\\file")));
  EXPECT_FALSE(FolderIdentity(tree.PathOf("missing")));
}

TEST(WindowsFolderListing, PathsLongerThanTheOldLimit) {
  test::TTempTree tree;
  std::string path;
  // Eight names of 60 letters, each with a backslash, make 488 characters. With the root in front
  // the path passes 500, well beyond the classic Windows limit of 260.
  for (int level = 0; level < 8; ++level) {
    path += std::string(60, static_cast<char>('a' + level)) + "\\";
  }
  ASSERT_GT(tree.Root().size() + path.size(), 500u);
  tree.File(path + "deep", 42);
  ASSERT_TRUE(FolderIdentity(tree.PathOf(path)));
  TFolderBatch batch;
  ASSERT_TRUE(ReadFolder(tree.PathOf(path), std::nullopt, TLinkPolicy::Follow, batch));
  EXPECT_EQ(Described(batch), std::vector<std::string>{"deep 42 1700000000"});
}

// More entries than one block of the listing holds.
TEST(WindowsFolderListing, AFolderOfManyBlocks) {
  test::TTempTree tree;
  for (int i = 0; i < 1200; ++i) {
    // Each file's size is its number, and the long names make the listing fill up sooner.
    tree.File("many\\" + std::to_string(i) + std::string(40, 'x'), i);
  }
  TFolderBatch batch;
  ASSERT_TRUE(ReadFolder(tree.PathOf("many\\"), std::nullopt, TLinkPolicy::Follow, batch));
  ASSERT_EQ(batch.Size(), 1200u);
  int64_t total = 0;
  for (size_t i = 0; i < batch.Size(); ++i) {
    total += batch.At(i).Size;
  }
  // The sizes 0 to 1,199 add up to 719,400. Together with the count this shows an entry lost at a
  // block's edge even if another was given twice.
  EXPECT_EQ(total, 1199 * 1200 / 2);
}

}  // namespace
}  // namespace quarrow
