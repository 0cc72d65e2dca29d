#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <vector>

#include "tests/fusefault/FaultMount.h"
#include "tests/support/ProcessProbe.h"
#include "tests/support/TempTree.h"

namespace quarrow {
namespace {

using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;

// The helper started as pkexec starts it, with a pipe for its standard input that the test holds
// open until it closes it, and its standard output and error kept in files.
class THelperProcess {
 public:
  explicit THelperProcess(const std::vector<std::string>& args,
                          std::optional<uid_t> user = std::nullopt,
                          const std::string& program = QUARROW_ADMIN_HELPER_PROGRAM) {
    int input[2];
    EXPECT_EQ(pipe2(input, O_CLOEXEC), 0);
    FInput = input[1];
    const int out = open(FCapture.PathOf("out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const int err = open(FCapture.PathOf("err").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
      argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    FChild = fork();
    if (FChild == 0) {
      dup2(input[0], 0);
      dup2(out, 1);
      dup2(err, 2);
      if (user && (setgroups(0, nullptr) != 0 || setresgid(*user, *user, *user) != 0 ||
                   setresuid(*user, *user, *user) != 0)) {
        _exit(3);
      }
      execv(argv[0], argv.data());
      _exit(4);
    }
    close(input[0]);
    close(out);
    close(err);
  }
  ~THelperProcess() {
    CloseInput();
    if (FChild > 0) {
      kill(FChild, SIGKILL);
      waitpid(FChild, nullptr, 0);
    }
  }

  void CloseInput() {
    if (FInput >= 0) {
      close(FInput);
      FInput = -1;
    }
  }
  // The exit status, 128 + the signal that ended it, or -1 when it had not ended within `limit`.
  int Finish(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(FChild, &status, WNOHANG) == FChild) {
        FChild = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10'000);
    }
    return -1;
  }
  std::string Out() const { return test::Slurp(FCapture.PathOf("out")); }
  std::string Err() const { return test::Slurp(FCapture.PathOf("err")); }
  pid_t Pid() const { return FChild; }

 private:
  test::TTempTree FCapture;
  int FInput = -1;
  pid_t FChild = -1;
};

// A tree whose largest file lies in a folder only the administrator may read.
class AdminHelper : public ::testing::Test {
 protected:
  void SetUp() override {
    FTree.Chmod("", 0755);
    FTree.File("open/small", 10);
    FTree.File("open/odd\nname\t\xff", 20, -86400);
    FTree.File("root-only/largest", 5000);
    FTree.Chmod("root-only", 0700);
  }

  test::TTempTree FTree;
};

TEST_F(AdminHelper, AsRootListsTheRootOnlyFolderInTheTerminalsNullForm) {
  ASSERT_EQ(geteuid(), 0u) << "the helper runs as root";
  THelperProcess helper({FTree.Root(), "10"});
  ASSERT_EQ(helper.Finish(30s), 0) << helper.Err();
  THelperProcess cli({"--null", "-n", "10", FTree.Root()}, std::nullopt, QUARROW_CLI);
  ASSERT_EQ(cli.Finish(30s), 0) << cli.Err();
  const std::string expected =
      "5000\t1700000000\t" + FTree.PathOf("root-only/largest") + std::string(1, '\0') +
      "20\t-86400\t" + FTree.PathOf("open/odd\nname\t\xff") + std::string(1, '\0') +
      "10\t1700000000\t" + FTree.PathOf("open/small") + std::string(1, '\0');
  EXPECT_EQ(helper.Out(), expected);
  EXPECT_EQ(helper.Out(), cli.Out());
  EXPECT_EQ(helper.Err(), "3 files examined, 0 folders could not be read\n");
}

TEST_F(AdminHelper, AsAnotherUserItListsOnlyWhatThatUserMayRead) {
  THelperProcess helper({FTree.Root(), "10"}, kNobody);
  ASSERT_EQ(helper.Finish(30s), 0) << helper.Err();
  EXPECT_EQ(helper.Out().find("largest"), std::string::npos);
  EXPECT_NE(helper.Out().find(FTree.PathOf("open/small")), std::string::npos);
  EXPECT_EQ(helper.Err(), "2 files examined, 1 folders could not be read\n");
}

TEST_F(AdminHelper, RefusesAnyOtherCallAndWritesNoRecord) {
  FTree.Symlink("link-to-file", "open/small");
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    const char* Reason;
  };
  const std::string root = FTree.Root();
  const TCase cases[] = {
      {{}, 2, "exactly two"},
      {{root}, 2, "exactly two"},
      {{root, "1", "2"}, 2, "exactly two"},
      {{"relative/", "1"}, 2, "absolute"},
      {{"", "1"}, 2, "absolute"},
      {{root, ""}, 2, "whole number"},
      {{root, "-1"}, 2, "whole number"},
      {{root, "+1"}, 2, "whole number"},
      {{root, " 1"}, 2, "whole number"},
      {{root, "1k"}, 2, "whole number"},
      {{root, "0x10"}, 2, "whole number"},
      {{root, "2147483648"}, 2, "whole number"},
      {{root, "--help"}, 2, "whole number"},
      {{FTree.PathOf("open/small"), "1"}, 2, "not a folder"},
      {{FTree.PathOf("link-to-file"), "1"}, 2, "not a folder"},
      {{FTree.PathOf("missing"), "1"}, 2, "not a folder"},
      {{root, "2147483647"}, 0, "4 files examined"},
      {{root, "0"}, 0, "4 files examined"},
  };
  for (const TCase& call : cases) {
    std::string shown;
    for (const std::string& arg : call.Args) {
      shown += "[" + arg + "] ";
    }
    THelperProcess helper(call.Args);
    EXPECT_EQ(helper.Finish(30s), call.Status) << shown;
    EXPECT_NE(helper.Err().find(call.Reason), std::string::npos) << shown << helper.Err();
    if (call.Status != 0 || call.Args[1] == "0") {
      EXPECT_EQ(helper.Out(), "") << shown;
    }
  }
}

// Whether the process has begun to end within `limit`: its threads are gone but for one that
// waits on the fault filesystem, which lets it finish only once the filesystem goes.
bool Ending(pid_t process, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    const std::string stat = test::Slurp("/proc/" + std::to_string(process) + "/stat");
    const size_t name = stat.rfind(") ");
    if (name != std::string::npos && stat.compare(name + 2, 1, "Z") == 0) {
      return true;
    }
    usleep(10'000);
  }
  return false;
}

// A walk held up in a folder whose listing never returns, from the fault filesystem.
class AdminHelperStop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = test::TFaultMount::Unavailable(); !why.empty()) {
      GTEST_SKIP() << why;
    }
    FMount.emplace("hang-listing");
    ASSERT_TRUE(FMount->Ready()) << FMount->Error();
  }

  std::optional<test::TFaultMount> FMount;
};

TEST_F(AdminHelperStop, TheEndOfItsInputEndsItAtOnceWritingNothing) {
  THelperProcess helper({FMount->Root(), "10"});
  ASSERT_TRUE(FMount->AwaitHang(10s));
  helper.CloseInput();
  EXPECT_TRUE(Ending(helper.Pid(), 5s));
  // Had it not ended, the walk would now finish and write its records.
  FMount.reset();
  EXPECT_EQ(helper.Finish(5s), 130);
  EXPECT_EQ(helper.Out(), "");
}

TEST_F(AdminHelperStop, ItDiesWithTheProcessThatStartedIt) {
  // The helper's parent is a process of its own here, so that the test outlives it and, as the
  // subreaper, learns of the helper's end.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t parent = fork();
  if (parent == 0) {
    close(channel[0]);
    auto* helper = new THelperProcess({FMount->Root(), "10"});
    // Holds the helper's input open past the parent's end, so that only the parent's death can
    // end it, not the end of its input.
    const pid_t keeper = fork();
    if (keeper == 0) {
      pause();
      _exit(0);
    }
    const pid_t pids[2] = {helper->Pid(), keeper};
    if (write(channel[1], pids, sizeof pids) != sizeof pids) {
      _exit(1);
    }
    pause();
  }
  close(channel[1]);
  pid_t pids[2] = {-1, -1};
  ASSERT_EQ(read(channel[0], pids, sizeof pids), static_cast<ssize_t>(sizeof pids));
  close(channel[0]);
  const pid_t helper = pids[0];
  const pid_t keeper = pids[1];
  ASSERT_TRUE(FMount->AwaitHang(10s));
  kill(parent, SIGKILL);
  waitpid(parent, nullptr, 0);
  EXPECT_TRUE(Ending(helper, 5s));
  FMount.reset();
  int status = 0;
  bool ended = false;
  for (int waited = 0; waited < 500 && !ended; ++waited) {
    ended = waitpid(helper, &status, WNOHANG) == helper;
    usleep(10'000);
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  kill(keeper, SIGKILL);
  waitpid(keeper, nullptr, 0);
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
}  // namespace quarrow
