#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/MountTable.h"
#include "tests/support/TempTree.h"

extern char** environ;

namespace quarrow {
namespace {

struct TOutcome {
  int Status = -1;
  std::string Out;
  std::string Err;
};

std::string Slurp(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs quarrow-cli in the C locale and UTC, from `folder`; `whileRunning` gets its process id.
TOutcome RunCli(const std::vector<std::string>& args, const std::string& folder = "/tmp",
                const std::function<void(pid_t)>& whileRunning = nullptr) {
  test::TTempTree capture;
  const std::string out = capture.PathOf("out"), err = capture.PathOf("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<std::string> argv{QUARROW_CLI};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argvPointers;
  for (auto& arg : argv) {
    argvPointers.push_back(arg.data());
  }
  argvPointers.push_back(nullptr);
  std::vector<std::string> env{"LC_ALL=C", "TZ=UTC", "PATH=/usr/bin:/bin"};
  std::vector<char*> envPointers;
  for (auto& var : env) {
    envPointers.push_back(var.data());
  }
  envPointers.push_back(nullptr);
  pid_t child = 0;
  TOutcome outcome;
  if (posix_spawn(&child, QUARROW_CLI, &actions, nullptr, argvPointers.data(),
                  envPointers.data()) != 0) {
    return outcome;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (whileRunning) {
    whileRunning(child);
  }
  int status = 0;
  waitpid(child, &status, 0);
  outcome.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.Out = Slurp(out);
  outcome.Err = Slurp(err);
  return outcome;
}

// Whether the process has a handler for SIGINT yet, from the caught-signals mask in /proc.
bool CatchesInterrupt(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("SigCgt:")) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    }
  }
  return false;
}

class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    FTree.File("a/big", 3000000, 1700000000);
    FTree.File("a/b/mid", 20000, 1700000000);
    FTree.File("small", 1, 0);
  }
  test::TTempTree FTree;
};

TEST_F(CliTest, PrintsTheReportOnStdoutAndTheRunTimeOnStderr) {
  const std::string root = FTree.Root();
  const std::string expected = "         3000000,   11/14/23 22:13," + root + "a/big\n" +
                               "           20000,   11/14/23 22:13," + root + "a/b/mid\n" +
                               "               1,   01/01/70 00:00," + root + "small\n" +
                               "\n3 file sizes checked\n";
  // The path with and without its trailing slash gives the same root.
  for (const std::string& path : {root, root.substr(0, root.size() - 1)}) {
    const TOutcome outcome = RunCli({path});
    EXPECT_EQ(outcome.Status, 0);
    EXPECT_EQ(outcome.Out, expected);
    EXPECT_TRUE(outcome.Err.starts_with("Run time: ")) << outcome.Err;
    EXPECT_TRUE(outcome.Err.ends_with(" seconds\n")) << outcome.Err;
    EXPECT_EQ(std::count(outcome.Err.begin(), outcome.Err.end(), '\n'), 1);
  }
}

TEST_F(CliTest, NumberOptionReadsLikeTheNumberField) {
  const std::pair<std::string, int> cases[] = {
      {"1", 1}, {"2", 2}, {"0", 0}, {"-3", 0}, {"abc", 0}, {"99999999999", 0}, {"1000000", 3}};
  for (const auto& [number, lines] : cases) {
    const TOutcome outcome = RunCli({"-n", number, FTree.Root()});
    EXPECT_EQ(outcome.Status, 0) << number;
    EXPECT_EQ(std::count(outcome.Out.begin(), outcome.Out.end(), '\n'), lines + 2) << number;
    EXPECT_TRUE(outcome.Out.ends_with("\n3 file sizes checked\n")) << number;
  }
}

TEST_F(CliTest, BadUsageExitsWithTwoAndOneLineReason) {
  FTree.File("plain-file", 1);
  const std::vector<std::vector<std::string>> calls = {{FTree.PathOf("missing")},
                                                       {FTree.PathOf("plain-file")},
                                                       {"--bogus"},
                                                       {"-n"},
                                                       {FTree.Root(), FTree.Root()},
                                                       {"-j", "0x"}};
  for (const auto& call : calls) {
    const TOutcome outcome = RunCli(call);
    EXPECT_EQ(outcome.Status, 2) << call[0];
    EXPECT_EQ(outcome.Out, "");
    EXPECT_EQ(std::count(outcome.Err.begin(), outcome.Err.end(), '\n'), 1) << outcome.Err;
  }
  const TOutcome help = RunCli({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: quarrow-cli"), std::string::npos);
}

TEST_F(CliTest, AnUnreadableRootReportsACountOfZero) {
  FTree.Chmod("a", 0);
  const std::string result = test::AsUnprivilegedUser([&] {
    const TOutcome outcome = RunCli({FTree.PathOf("a")});
    return std::to_string(outcome.Status) + "|" + outcome.Out;
  });
  EXPECT_EQ(result, "0|\n0 file sizes checked\n");
}

TEST(Cli, WithoutAPathWalksTheDriveOfTheCurrentFolder) {
  // A small filesystem of its own, so the walk stays short.
  const std::string drive = "/dev/shm";
  if (MountPointOf(drive, ReadMountTable()) != drive) {
    GTEST_SKIP() << drive << " is no mount point here";
  }
  test::TTempTree tree(drive);
  tree.File("sub/file", 5);
  const TOutcome outcome = RunCli({"-n", "1"}, tree.PathOf("sub"));
  EXPECT_EQ(outcome.Status, 0);
  EXPECT_TRUE(outcome.Out.ends_with(" file sizes checked\n"));
  EXPECT_EQ(outcome.Out.substr(35, drive.size() + 1), drive + "/") << outcome.Out;
}

TEST_F(CliTest, CtrlCStopsTheWalkAndStillReports) {
  for (int i = 0; i < 2000; ++i) {
    FTree.File("many/d" + std::to_string(i % 200) + "/f" + std::to_string(i), i);
  }
  const TOutcome outcome = RunCli({FTree.Root()}, "/tmp", [](pid_t child) {
    // Sent once the handler is in place (else the default action would end the process), which
    // may be before the walk or after it: either way the report must come.
    for (int wait = 0; wait < 50000 && !CatchesInterrupt(child); ++wait) {
      usleep(100);
    }
    kill(child, SIGINT);
  });
  EXPECT_EQ(outcome.Status, 0);
  EXPECT_TRUE(outcome.Out.ends_with(" file sizes checked\n"));
  EXPECT_TRUE(outcome.Err.starts_with("Run time: "));
}

TEST_F(CliTest, SavesTheCsvFileOrSaysWhyNot) {
  const std::string csv = FTree.PathOf("list.csv");
  const TOutcome saved = RunCli({"-n", "1", "--csv", csv, FTree.PathOf("a")});
  EXPECT_EQ(saved.Status, 0);
  EXPECT_EQ(Slurp(csv), "Size,\"Modified Date\",Name\r\n0000000003000000,\"   11/14/23 22:13\",\"" +
                            FTree.PathOf("a/big") + "\"\r\n");

  const TOutcome failed = RunCli({"--csv", FTree.PathOf("no/such/folder/x.csv"), FTree.Root()});
  EXPECT_EQ(failed.Status, 1);
  EXPECT_TRUE(failed.Err.starts_with("Run time: ")) << failed.Err;
  EXPECT_TRUE(failed.Err.ends_with(" seconds\nInvalid filename.\n")) << failed.Err;
  EXPECT_TRUE(failed.Out.ends_with(" file sizes checked\n"));
}

}  // namespace
}  // namespace quarrow
