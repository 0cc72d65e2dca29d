#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

#include "engine/InOrderOnCores.h"

namespace quarrow {
namespace {

// Results made out of order on every core are used in order, each one whole, while no more than
// `ahead` are held: a result refilled before its use, or used twice, breaks the sequence.
TEST(InOrderOnCores, ResultsAreUsedInOrderAndNoMoreThanAheadAreHeld) {
  for (const size_t ahead : {size_t{1}, size_t{3}, size_t{64}}) {
    std::atomic<size_t> madeCount = 0;
    size_t usedCount = 0;
    size_t mostHeld = 0;
    std::vector<size_t> used;
    MakeOnCoresUseInOrder<std::string>(
        500, ahead,
        [&](size_t task, std::string& result) {
          // Later tasks are made faster, so that they tend to finish first.
          result.assign(1 + (500 - task) % 37 * 100, 'x');
          result += std::to_string(task);
          ++madeCount;
        },
        [&](const std::string& result) {
          mostHeld = std::max(mostHeld, madeCount.load() - usedCount);
          EXPECT_EQ(result.find_first_not_of('x'), 1 + (500 - used.size()) % 37 * 100);
          used.push_back(std::stoul(result.substr(result.find_first_not_of('x'))));
          ++usedCount;
        });
    ASSERT_EQ(used.size(), 500u) << ahead;
    for (size_t task = 0; task < used.size(); ++task) {
      ASSERT_EQ(used[task], task) << ahead;
    }
    EXPECT_LE(mostHeld, ahead);
  }
  MakeOnCoresUseInOrder<std::string>(
      0, 4, [](size_t, std::string&) { FAIL(); }, [](const std::string&) { FAIL(); });
}

}  // namespace
}  // namespace quarrow
