#include <gtest/gtest.h>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "engine/ListingRun.h"
#include "engine/ReportText.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

class ListingRunTest : public ::testing::Test {
 protected:
  ListingRunTest() {
    FLocale.ThousandsSep = ",";
    FWindow.Root = FTree.Root();
  }

  test::TTempTree FTree;
  TLocaleSettings FLocale;
  TRunState FState{FLocale};
  test::TRecordingWindow FWindow;
};

TEST_F(ListingRunTest, RunsThroughTheWindowOperationsInOrder) {
  FTree.File("small", 10);
  FTree.File("sub/large", 3000);
  FWindow.Number = 100;
  RunListing(FWindow, FState, FLocale);
  EXPECT_EQ(FWindow.Calls,
            (std::vector<std::string>{"clear", "busy", "stop shown", "append", "caret", "run time",
                                      "unread 0", "idle", "stop hidden"}));
  EXPECT_EQ(FWindow.Result, ReportText(FState.FileList, 2, FLocale));
  EXPECT_EQ(FWindow.Result.substr(0, 17), "           3,000,");
  EXPECT_TRUE(FWindow.Result.ends_with("small\n\n2 file sizes checked\n"));
  EXPECT_TRUE(FWindow.RunTime.starts_with("Run time: "));
  EXPECT_TRUE(FWindow.RunTime.ends_with(" seconds"));
}

TEST_F(ListingRunTest, EachRunStartsAfresh) {
  FTree.File("a/one", 1);
  FTree.File("b/two", 2);
  FTree.File("b/three", 3);
  FWindow.Root = FTree.PathOf("b/");
  FWindow.Number = 5;
  RunListing(FWindow, FState, FLocale);
  EXPECT_EQ(FState.FileCount, 2);

  FState.Tag = 1;  // a stop pressed after the run ended does not stop the next one
  FWindow.Root = FTree.PathOf("a/");
  FWindow.Number = 1;
  RunListing(FWindow, FState, FLocale);
  EXPECT_EQ(FState.Tag, 0);
  EXPECT_EQ(FState.FileList.MaxFiles(), 1);
  EXPECT_EQ(FState.FileCount, 1);
  ASSERT_EQ(FState.FileList.Count(), 1u);
  EXPECT_EQ(FState.FileList.Entries().begin()->Path(), FTree.PathOf("a/one"));
  EXPECT_TRUE(FWindow.Result.ends_with("\n1 file sizes checked\n"));
}

TEST_F(ListingRunTest, NoDriveSelectedReportsACountOfZero) {
  FTree.File("file", 1);
  FWindow.Root = "";
  RunListing(FWindow, FState, FLocale);
  EXPECT_EQ(FWindow.Result, "\n0 file sizes checked\n");
  FWindow.Root = FTree.Root();
  FWindow.Number = 0;
  RunListing(FWindow, FState, FLocale);
  EXPECT_EQ(FWindow.Result, "\n1 file sizes checked\n");
}

TEST_F(ListingRunTest, SpaceOnDiskRanksASparseFileByTheBlocksItTakes) {
  FTree.File("dense", 0);
  std::ofstream(FTree.PathOf("dense")) << std::string(64 * 1024, 'x');
  FTree.File("sparse", int64_t{1} << 30);  // made by extending an empty file: no blocks
  const std::string sparse = FTree.PathOf("sparse");
  FWindow.Number = 1;
  RunListing(FWindow, FState, FLocale);
  EXPECT_EQ(FState.FileList.Entries().back().Path(), sparse);
  TScanOptions onDisk;
  onDisk.OnDisk = true;
  RunListing(FWindow, FState, FLocale, onDisk);
  ASSERT_EQ(FState.FileList.Count(), 1u);
  EXPECT_EQ(FState.FileList.Entries().back().Path(), FTree.PathOf("dense"));
  EXPECT_GE(FState.FileList.Entries().back().Size(), 64 * 1024);
}

TEST_F(ListingRunTest, ASnapshotHoldsTheListAsItStands) {
  for (int i = 0; i < 5; ++i) {
    FTree.File("f" + std::to_string(i), 100 + i);
  }
  FWindow.Number = 3;
  RunListing(FWindow, FState, FLocale);
  const auto snapshot = FState.Snapshot();
  ASSERT_EQ(snapshot->Count(), 3u);
  EXPECT_EQ(snapshot->MaxFiles(), 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(snapshot->Entries()[i].Text(), FState.FileList.Entries()[i].Text());
  }
}

}  // namespace
}  // namespace quarrow
