#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fusefault/CliProcess.h"
#include "tests/fusefault/FaultMount.h"

namespace quarrow::test {
namespace {

using namespace std::chrono_literals;

// Long enough for a loaded machine; a run that has not ended by then never would.
constexpr auto kRunLimit = 20s;
// A stop must not wait for the read that hangs: while the filesystem is up that read never
// returns, so a report within any limit shows it; this one only leaves room for a busy machine.
constexpr auto kStopLimit = 20s;

// The count of the report's last line, "N file sizes checked"; -1 without one.
long FilesChecked(const std::string& report) {
  const std::string ending = " file sizes checked\n";
  if (!report.ends_with(ending)) {
    return -1;
  }
  const size_t line = report.rfind('\n', report.size() - ending.size() - 1);
  return std::stol(report.substr(line == std::string::npos ? 0 : line + 1));
}

// The walk with its read-ahead workers, and on its own thread alone.
enum class TMode { ReadAhead, OwnThread };

std::string Name(TMode mode) {
  return mode == TMode::ReadAhead ? "ReadAhead" : "OwnThread";
}

void PrintTo(TMode mode, std::ostream* out) {
  *out << Name(mode);
}

std::string ModeName(const ::testing::TestParamInfo<TMode>& mode) {
  return Name(mode.param);
}

class FaultFs : public ::testing::TestWithParam<TMode> {
 protected:
  void SetUp() override {
    if (const std::string why = TFaultMount::Unavailable(); !why.empty()) {
      GTEST_SKIP() << why;
    }
  }

  // Mounts the scenario and starts quarrow-cli on it; false when the filesystem did not come up.
  bool Start(const std::string& scenario) {
    FMount.emplace(scenario);
    if (!FMount->Ready()) {
      ADD_FAILURE() << FMount->Error();
      return false;
    }
    std::vector<std::string> args;
    if (GetParam() == TMode::OwnThread) {
      args = {"-j", "0"};
    }
    FRoot = FMount->Root();
    args.push_back(FRoot);
    FCli.emplace(args);
    return true;
  }

  bool Lists(const std::string& report, const std::string& relative) const {
    return report.find("," + FRoot + relative + "\n") != std::string::npos;
  }
  // Whether the report's first line, its largest file, is that file.
  bool ListsFirst(const std::string& report, const std::string& relative) const {
    return report.substr(0, report.find('\n')).ends_with("," + FRoot + relative);
  }

  // Sends Ctrl-C while a request hangs: the report must come without waiting for it. The program
  // cannot be reaped while its thread waits in the kernel for an answer the filesystem has taken
  // (no signal ends that wait), so its status is read once the filesystem is gone.
  std::string ReportAfterInterrupt() {
    FCli->Interrupt();
    const bool reported = FCli->AwaitOut(" file sizes checked\n", kStopLimit);
    const std::string report = FCli->Out();
    EXPECT_TRUE(reported) << "Ctrl-C brought no report while a request hung:\n" << report;
    FMount.reset();
    const int status = FCli->Finish(kRunLimit);
    EXPECT_EQ(status, 130);
    EXPECT_TRUE(FCli->Err().starts_with("Run time: ")) << FCli->Err();
    return report;
  }

  // The filesystem goes first: that fails whatever the program still waits for, so it can end.
  std::optional<TCliProcess> FCli;
  std::optional<TFaultMount> FMount;
  std::string FRoot;
};

INSTANTIATE_TEST_SUITE_P(Modes, FaultFs, ::testing::Values(TMode::ReadAhead, TMode::OwnThread),
                         ModeName);

TEST_P(FaultFs, AStopEndsARunWhoseFolderListingNeverReturns) {
  ASSERT_TRUE(Start("hang-listing"));
  ASSERT_TRUE(FMount->AwaitHang(10s)) << "the walk never reached the listing that hangs";
  const std::string report = ReportAfterInterrupt();
  EXPECT_GE(FilesChecked(report), 3) << report;
  for (const char* met : {"r0001", "r0002", "r0003"}) {
    EXPECT_TRUE(Lists(report, met)) << met << " missing:\n" << report;
  }
}

TEST_P(FaultFs, AStopEndsARunWhoseStatNeverReturnsAndKeepsTheFolderReadSoFar) {
  ASSERT_TRUE(Start("hang-stat"));
  ASSERT_TRUE(FMount->AwaitHang(10s)) << "the walk never reached the stat that hangs";
  const std::string report = ReportAfterInterrupt();
  // Every file listed before the one that hangs.
  EXPECT_EQ(FilesChecked(report), 59) << report;
  EXPECT_TRUE(ListsFirst(report, "folder/f0059")) << report;
  EXPECT_TRUE(Lists(report, "folder/f0001")) << report;
}

TEST_P(FaultFs, AListingThatFailsPartWayIsCountedAsUnreadAndWhatItGaveIsKept) {
  ASSERT_TRUE(Start("eio-listing"));
  ASSERT_EQ(FCli->Finish(kRunLimit), 0);
  const std::string report = FCli->Out();
  // 1,226 of the 3,000 files before the listing fails, and fine/ok.
  EXPECT_EQ(FilesChecked(report), 1227) << report.substr(0, 2000);
  EXPECT_TRUE(ListsFirst(report, "fine/ok")) << report.substr(0, 2000);
  EXPECT_TRUE(Lists(report, "big/b1226")) << report.substr(0, 2000);
  const std::string err = FCli->Err();
  EXPECT_TRUE(err.starts_with("Run time: ")) << err;
  EXPECT_TRUE(err.ends_with("\nquarrow-cli: cannot read '" + FRoot +
                            "big/': Input/output error\n1 folder could not be read\n"))
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
}

TEST_P(FaultFs, EntriesWhoseStatFailsMakeTheirFolderCountAsUnread) {
  ASSERT_TRUE(Start("eio-stat"));
  ASSERT_EQ(FCli->Finish(kRunLimit), 0);
  const std::string report = FCli->Out();
  // mixed/ with 10 of its 15 files; broken/, whose attributes fail, is not entered.
  EXPECT_EQ(FilesChecked(report), 10) << report;
  EXPECT_TRUE(ListsFirst(report, "mixed/m0014")) << report;
  EXPECT_FALSE(Lists(report, "broken/inside")) << report;
  const std::string err = FCli->Err();
  // The root, where the attributes of broken/ fail, and mixed/.
  EXPECT_TRUE(err.ends_with("\n2 folders could not be read\n")) << err;
  for (const std::string& folder : {FRoot, FRoot + "mixed/"}) {
    EXPECT_NE(err.find("\nquarrow-cli: cannot read '" + folder + "': Input/output error\n"),
              std::string::npos)
        << err;
  }
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 4) << err;
}

TEST_P(FaultFs, EntriesGoneBeforeTheirStatAreLeftOut) {
  ASSERT_TRUE(Start("vanishing"));
  ASSERT_EQ(FCli->Finish(kRunLimit), 0);
  const std::string report = FCli->Out();
  EXPECT_EQ(FilesChecked(report), 5) << report;
  for (const char* kept : {"live/v0001", "live/v0003", "live/v0005", "live/v0007", "live/v0009"}) {
    EXPECT_TRUE(Lists(report, kept)) << kept << " missing:\n" << report;
  }
}

TEST_P(FaultFs, AFolderThatIsItsOwnAncestorIsNotEnteredAgain) {
  ASSERT_TRUE(Start("cycle"));
  ASSERT_EQ(FCli->Finish(kRunLimit), 0) << "the walk did not end";
  const std::string report = FCli->Out();
  EXPECT_EQ(FilesChecked(report), 2) << report.substr(0, 2000);
  EXPECT_TRUE(ListsFirst(report, "top/sub/g")) << report.substr(0, 2000);
  EXPECT_TRUE(Lists(report, "top/f")) << report.substr(0, 2000);
}

}  // namespace
}  // namespace quarrow::test
