#include <gtest/gtest.h>

#include <vector>

#include "engine/EntryKey.h"
#include "engine/FileList.h"

namespace quarrow {
namespace {

class FileListTest : public ::testing::Test {
 protected:
  FileListTest() { FLocale.DateFormat = "%Y-%m-%d"; }

  // The ranked list largest first, as "size path".
  std::vector<std::string> Ranked() const {
    std::vector<std::string> ranked;
    for (auto key = FList.Entries().rbegin(); key != FList.Entries().rend(); ++key) {
      ranked.push_back(std::to_string(key->Size()) + " " + std::string(key->Path()));
    }
    return ranked;
  }

  TLocaleSettings FLocale;
  TFileList FList{FLocale};
};

using Ranking = std::vector<std::string>;

TEST_F(FileListTest, KeepsTheLargestAndTracksTheSmallest) {
  FList.Reset(2);
  FList.Offer(5000000, 0, "/d/", "a");
  FList.Offer(6000000, 0, "/d/", "b");
  FList.Offer(100000, 0, "/d/", "c");
  EXPECT_EQ(Ranked(), (Ranking{"6000000 /d/b", "5000000 /d/a"}));
  EXPECT_EQ(FList.MinSize(), 5000000);
}

TEST_F(FileListTest, AtTheBoundaryTheFirstOfferedStay) {
  FList.Reset(2);
  FList.Offer(10, 0, "/", "first");
  FList.Offer(10, 0, "/", "second");
  FList.Offer(10, 0, "/", "a-third-that-would-sort-first");
  EXPECT_EQ(Ranked(), (Ranking{"10 /second", "10 /first"}));
}

TEST_F(FileListTest, EvictsTheFirstInKeyOrder) {
  FList.Reset(3);
  FList.Offer(10, 1700000000, "/", "b");
  FList.Offer(10, 1600000000, "/", "z");  // earlier date text sorts first
  FList.Offer(10, 1600000000, "/", "y");
  FList.Offer(20, 0, "/", "big");
  EXPECT_EQ(Ranked(), (Ranking{"20 /big", "10 /b", "10 /z"}));
  EXPECT_EQ(FList.MinSize(), 10);
}

TEST_F(FileListTest, ZeroByteFilesEnterWhileThereIsRoom) {
  FList.Reset(2);
  FList.Offer(0, 0, "/", "empty");
  FList.Offer(7, 0, "/", "seven");
  EXPECT_EQ(Ranked(), (Ranking{"7 /seven", "0 /empty"}));
  EXPECT_EQ(FList.MinSize(), 0);
}

TEST_F(FileListTest, ADuplicateKeyChangesNothing) {
  FList.Reset(2);
  FList.Offer(10, 0, "/", "a");
  FList.Offer(20, 0, "/", "b");
  FList.Offer(20, 0, "/", "b");  // would evict "a" for nothing
  EXPECT_EQ(Ranked(), (Ranking{"20 /b", "10 /a"}));
}

TEST_F(FileListTest, NamesDifferingOnlyInCaseAreBothKept) {
  FList.Reset(5);
  FList.Offer(10, 0, "/", "Readme");
  FList.Offer(10, 0, "/", "README");
  FList.Offer(10, 0, "/", "readme");
  EXPECT_EQ(FList.Count(), 3u);
  // Case-insensitive first, byte order among equals: "README" < "Readme" < "readme".
  EXPECT_EQ(Ranked(), (Ranking{"10 /readme", "10 /Readme", "10 /README"}));
}

TEST_F(FileListTest, CaseIsFoldedBeforeBytesDecide) {
  FList.Reset(5);
  FList.Offer(10, 0, "/", "b");
  FList.Offer(10, 0, "/", "A");
  FList.Offer(10, 0, "/", "_");  // '_' lies between 'Z' and 'a'
  EXPECT_EQ(Ranked(), (Ranking{"10 /b", "10 /A", "10 /_"}));
}

TEST_F(FileListTest, BelowOneRanksNothing) {
  for (const int32_t maxFiles : {0, -1, INT32_MIN}) {
    FList.Reset(maxFiles);
    FList.Offer(10, 0, "/", "a");
    FList.Offer(0, 0, "/", "b");
    EXPECT_EQ(FList.Count(), 0u) << maxFiles;
    EXPECT_EQ(FList.MinSize(), 0);
  }
}

TEST_F(FileListTest, ResetEmptiesTheList) {
  FList.Reset(2);
  FList.Offer(10, 0, "/", "a");
  FList.Reset(2);
  EXPECT_EQ(FList.Count(), 0u);
  EXPECT_EQ(FList.MinSize(), 0);
  FList.Offer(1, 0, "/", "b");
  EXPECT_EQ(Ranked(), (Ranking{"1 /b"}));
}

TEST_F(FileListTest, HoldsAMillionEntries) {
  FList.Reset(1000000);
  for (int64_t i = 0; i < 1200000; ++i) {
    FList.Offer((i * 7919) % 1000003, 0, "/", "f" + std::to_string(i));
  }
  EXPECT_EQ(FList.Count(), 1000000u);
  EXPECT_EQ(FList.MinSize(), FList.Entries().begin()->Size());
  EXPECT_GE(FList.Entries().rbegin()->Size(), 1000000);
}

TEST(EntryKey, LayoutBuildsAndReadsBack) {
  const TEntryKey key = TEntryKey::Build(1024, "11/14/23 22:13", "/home/u/", "f.txt");
  EXPECT_EQ(key.Text(), "0000000000001024   11/14/23 22:13/home/u/f.txt");
  EXPECT_EQ(key.SizeField(), "0000000000001024");
  EXPECT_EQ(key.DateField(), "   11/14/23 22:13");
  EXPECT_EQ(key.Path(), "/home/u/f.txt");

  const TEntryKey wide = TEntryKey::Build(1, "Donnerstag, 14.11.2023 22:13", "/", "x");
  EXPECT_EQ(wide.DateField(), "Donnerstag, 14.11.2023 22:13");  // kept whole
  EXPECT_EQ(wide.Path(), "/x");
}

}  // namespace
}  // namespace quarrow
