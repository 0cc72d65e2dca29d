#include <gtest/gtest.h>

#include "engine/ListingRun.h"
#include "engine/ReportText.h"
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
  EXPECT_EQ(FWindow.Calls, (std::vector<std::string>{"clear", "busy", "stop shown", "append",
                                                     "caret", "run time", "idle", "stop hidden"}));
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
  FWindow.Number = 1;
  FWindow.OnEvents = [&](int) { FState.Tag = 1; };  // the first run is stopped at once
  RunListing(FWindow, FState, FLocale);
  EXPECT_EQ(FWindow.Result, "\n0 file sizes checked\n");

  FWindow.OnEvents = nullptr;
  FWindow.Root = FTree.PathOf("a/");
  FWindow.FoldersEntered.clear();
  RunListing(FWindow, FState, FLocale);
  EXPECT_EQ(FState.Tag, 0);
  EXPECT_EQ(FState.FileList.MaxFiles(), 1);
  EXPECT_EQ(FState.FileCount, 1);
  ASSERT_EQ(FState.FileList.Count(), 1u);
  EXPECT_EQ(FState.FileList.Entries().begin()->Path(), FTree.PathOf("a/one"));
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

}  // namespace
}  // namespace quarrow
