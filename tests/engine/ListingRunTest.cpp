/*
 * Runs RunListing on temporary trees and checks what it leaves in the run state and what it tells
 * the observer at the end. The fixture keeps one state and one observer for a whole test, so a
 * test that calls Run twice also shows what carries over. The last test copies the list from a
 * second thread while a run is under way.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <fstream>
#include <thread>

#include "engine/ListingRun.h"
#include "engine/ReportText.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

class ListingRunTest : public ::testing::Test {
 protected:
  ListingRunTest() { FLocale.ThousandsSep = ","; }

  void Run(const std::string& root, int32_t number, const TScanOptions& options = {}) {
    RunListing({.RootPath = root, .MaxFiles = number, .Options = options}, FState, FObserver);
  }

  test::TTempTree FTree;
  // Declared before FState, which is constructed from it; members are initialized in the order of
  // their declaration.
  TLocaleSettings FLocale;
  TRunState FState{FLocale};
  test::TRecordingObserver FObserver;
};

TEST_F(ListingRunTest, TellsTheOutcomeOnceWithTheReportOfTheRankedList) {
  FTree.File("small", 10);
  FTree.File("sub/large", 3000);
  Run(FTree.Root(), 100);
  EXPECT_EQ(FObserver.Ends, 1);
  EXPECT_FALSE(FObserver.Stopped);
  EXPECT_EQ(FObserver.UnreadFolders, 0);
  EXPECT_EQ(FObserver.Report, ReportText(FState.FileList, 2, FLocale));
  // The size is right-aligned in 16 characters, here 11 spaces and "3,000", and a comma follows.
  EXPECT_EQ(FObserver.Report.substr(0, 17), "           3,000,");
  EXPECT_TRUE(FObserver.Report.ends_with("small\n\n2 file sizes checked\n"));
}

TEST_F(ListingRunTest, TheStopFlagIsTheFrontEndsAndAStoppedRunSaysSo) {
  FTree.File("file", 1);
  FState.Tag = 1;  // set before the call: the run does not clear it
  Run(FTree.Root(), 5);
  EXPECT_EQ(FState.Tag, 1);
  EXPECT_TRUE(FObserver.Stopped);
  EXPECT_EQ(FObserver.Ends, 1);
}

TEST_F(ListingRunTest, EachRunStartsAfresh) {
  FTree.File("a/one", 1);
  FTree.File("b/two", 2);
  FTree.File("b/three", 3);
  Run(FTree.PathOf("b/"), 5);
  EXPECT_EQ(FState.FileCount, 2);

  // Anything left from the first run would show here: the count would be 3, and the larger files
  // under b would keep the 1-byte file out of a list of one.
  Run(FTree.PathOf("a/"), 1);
  EXPECT_EQ(FState.FileList.MaxFiles(), 1);
  EXPECT_EQ(FState.FileCount, 1);
  ASSERT_EQ(FState.FileList.Count(), 1u);
  EXPECT_EQ(FState.FileList.Entries().begin()->Path(), FTree.PathOf("a/one"));
  EXPECT_TRUE(FObserver.Report.ends_with("\n1 file sizes checked\n"));
}

TEST_F(ListingRunTest, NoDriveSelectedReportsACountOfZero) {
  FTree.File("file", 1);
  Run("", 100);
  EXPECT_EQ(FObserver.Report, "\n0 file sizes checked\n");
  // With room for no files, the file is still counted but not listed.
  Run(FTree.Root(), 0);
  EXPECT_EQ(FObserver.Report, "\n1 file sizes checked\n");
}

TEST_F(ListingRunTest, SpaceOnDiskRanksASparseFileByTheBlocksItTakes) {
  FTree.File("dense", 0);
  // Real bytes are written so that blocks are taken up. The temporary stream closes at the end of
  // the statement, so the data is written out before the run.
  std::ofstream(FTree.PathOf("dense")) << std::string(64 * 1024, 'x');
  FTree.File("sparse", int64_t{1} << 30);  // made by extending an empty file: no blocks
  const std::string sparse = FTree.PathOf("sparse");
  Run(FTree.Root(), 1);
  EXPECT_EQ(FState.FileList.Entries().back().Path(), sparse);
  TScanOptions onDisk;
  onDisk.OnDisk = true;
  Run(FTree.Root(), 1, onDisk);
  ASSERT_EQ(FState.FileList.Count(), 1u);
  EXPECT_EQ(FState.FileList.Entries().back().Path(), FTree.PathOf("dense"));
  // Space is given out in whole blocks, so it may come to more than the 65,536 bytes written.
  EXPECT_GE(FState.FileList.Entries().back().Size(), 64 * 1024);
}

TEST_F(ListingRunTest, ASnapshotHoldsTheListAsItStands) {
  for (int i = 0; i < 5; ++i) {
    FTree.File("f" + std::to_string(i), 100 + i);
  }
  Run(FTree.Root(), 3);
  const auto snapshot = FState.Snapshot();
  ASSERT_EQ(snapshot->Count(), 3u);
  EXPECT_EQ(snapshot->MaxFiles(), 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(snapshot->Entries()[i].Text(), FState.FileList.Entries()[i].Text());
  }
}

// A window copies the list from its own thread at any moment, also while the run ends: the list
// is in order when told, and was put in order under the lock (ThreadSanitizer sees the rest).
TEST_F(ListingRunTest, CopiesTakenWhileTheRunEndsMeetNoSort) {
  for (int i = 0; i < 3'000; ++i) {
    // 7,919 shares no factor with 5,000, so the 3,000 sizes all differ and come in mixed order:
    // 1,000, then 3,919, then 1,838.
    FTree.File("d" + std::to_string(i % 30) + "/f" + std::to_string(i),
               1'000 + (i * 7'919) % 5'000);
  }
  std::atomic<bool> ended = false;
  size_t largest = 0;
  std::thread window([&] {
    while (!ended) {
      largest = std::max(largest, FState.Largest(50)->Count());
      FState.Snapshot();
    }
  });
  Run(FTree.Root(), 2'000);
  ended = true;
  // Only after the join may this thread read largest, which is not atomic.
  window.join();
  EXPECT_LE(largest, 50u);
  EXPECT_EQ(FObserver.Report, ReportText(FState.FileList, 3'000, FLocale));
}

}  // namespace
}  // namespace quarrow
