#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/InOrderOnCores.h"
#include "engine/OnCores.h"

namespace quarrow {
namespace {

// Where no thread may start (a user at the process limit), the calling thread does all the work,
// and each result is still used once, in order. Tried in a child that is such a user; its exit
// status tells the outcome: 0 all done, 1 a wrong result, 2 the work given up, 77 a thread that
// started all the same.
TEST(OnCores, AtTheProcessLimitTheCallingThreadDoesAllTheWork) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
         setresuid(kNobody, kNobody, kNobody) != 0)) {
      _exit(3);
    }
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) {
      _exit(4);
    }
    try {
      std::thread([] {}).join();
      _exit(77);
    } catch (const std::system_error&) {
    }
    try {
      std::vector<size_t> done(100, 0);
      ForEachOnCores(done.size(), [&](size_t task) { done[task] += task; });
      std::vector<size_t> used;
      MakeOnCoresUseInOrder<size_t>(
          50, 4, [](size_t task, size_t& result) { result = task * 2; },
          [&](size_t result) { used.push_back(result); });
      bool right = used.size() == 50;
      for (size_t task = 0; task < done.size(); ++task) {
        right = right && done[task] == task && (task >= used.size() || used[task] == task * 2);
      }
      _exit(right ? 0 : 1);
    } catch (...) {
      _exit(2);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    GTEST_SKIP() << "threads start here even at the process limit";
  }
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace quarrow
