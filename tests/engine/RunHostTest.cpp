#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/FileList.h"
#include "engine/RunHost.h"
#include "engine/RunNews.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "tests/support/FakeFolderSource.h"

namespace quarrow {
namespace {

// A window's side of a host: woken on the run's thread, it takes the news on the test's thread, as
// a window's queue has it done. It must outlive the host.
class TWokenWindow {
 public:
  std::function<bool()> Wake() {
    return [this] {
      const std::lock_guard lock(FLock);
      ++FWakes;
      FWokenOnOwnThread = FWokenOnOwnThread && std::this_thread::get_id() != FThread;
      FWoken.notify_all();
      return true;
    };
  }
  // The news taken at each wake until one told that the run ended; a run that does not end
  // within ten seconds fails the test.
  std::vector<TRunNews> TakeUntilEnded(TRunHost& host) {
    std::vector<TRunNews> taken;
    while (taken.empty() || !taken.back().Ended) {
      {
        std::unique_lock lock(FLock);
        if (!FWoken.wait_for(lock, std::chrono::seconds(10), [this] { return FWakes > FTaken; })) {
          ADD_FAILURE() << "the run did not end";
          return taken;
        }
        FTaken = FWakes;
      }
      taken.push_back(host.TakeNews());
    }
    return taken;
  }
  bool WokenOnlyFromAnotherThread() {
    const std::lock_guard lock(FLock);
    return FWokenOnOwnThread;
  }

 private:
  const std::thread::id FThread = std::this_thread::get_id();
  std::mutex FLock;
  std::condition_variable FWoken;
  int FWakes = 0;
  int FTaken = 0;
  bool FWokenOnOwnThread = true;
};

TRunRequest RequestFor(const std::shared_ptr<test::TFakeFolderSource>& source) {
  TRunRequest request{.RootPath = source->Root(), .MaxFiles = 10, .Options = {}};
  request.Options.Workers = 2;
  request.Options.Source = source;
  return request;
}

// The results among the news taken: a run tells one, in the news that says it ended or before.
std::vector<TRunSummary> Results(const std::vector<TRunNews>& taken) {
  std::vector<TRunSummary> results;
  for (const TRunNews& news : taken) {
    if (news.Result) {
      results.push_back(*news.Result);
    }
  }
  return results;
}

const TLocaleSettings kLocale;

TEST(RunHost, ARunGoesOnItsOwnThreadAndItsEndIsToldOnce) {
  auto source = std::make_shared<test::TFakeFolderSource>();
  source->File("a", 300);
  source->File("d/b", 200);
  source->File("d/c", 100);
  TWokenWindow window;
  TRunHost host(kLocale, window.Wake());
  // A stop pressed before the start is the last run's: the start clears it.
  host.Stop();
  host.Start(RequestFor(source));
  EXPECT_TRUE(host.Running());
  const std::vector<TRunNews> taken = window.TakeUntilEnded(host);
  const std::vector<TRunSummary> results = Results(taken);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].FileCount, 3);
  EXPECT_FALSE(results[0].Stopped);
  EXPECT_TRUE(results[0].RunTime.starts_with("Run time: ")) << results[0].RunTime;
  EXPECT_EQ(taken.back().Failure, "");
  EXPECT_FALSE(host.Running());
  EXPECT_EQ(host.State().FileList.Count(), 3u);
  EXPECT_TRUE(window.WokenOnlyFromAnotherThread());
}

TEST(RunHost, AStopEndsARunWhoseFolderReadNeverReturns) {
  auto source = std::make_shared<test::TFakeFolderSource>();
  for (int i = 0; i < 12; ++i) {
    source->File("hangs/f" + std::to_string(i), 1000 + i);
  }
  source->ListingBlocksAfter("hangs", 8);
  TWokenWindow window;
  TRunHost host(kLocale, window.Wake());
  host.Start(RequestFor(source));
  ASSERT_TRUE(source->WaitUntilBlocked());
  host.Stop();
  const std::vector<TRunNews> taken = window.TakeUntilEnded(host);
  const std::vector<TRunSummary> results = Results(taken);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].Stopped);
  EXPECT_EQ(results[0].FileCount, host.State().FileCount);
  EXPECT_FALSE(host.Running());
  source->Release();  // the worker left behind ends; its run is long gone
}

TEST(RunHost, RunningOutOfMemoryIsToldAsTheRunsFailureWithoutAResult) {
  auto source = std::make_shared<test::TFakeFolderSource>();
  source->File("a/file", 1);
  source->OpenRunsOutOfMemory("a");
  TWokenWindow window;
  TRunHost host(kLocale, window.Wake());
  host.Start(RequestFor(source));
  const std::vector<TRunNews> taken = window.TakeUntilEnded(host);
  ASSERT_FALSE(taken.empty());
  EXPECT_TRUE(Results(taken).empty());
  EXPECT_EQ(taken.back().Failure, "Out of memory");
  EXPECT_FALSE(host.Running());
}

// A window that closes during a run whose folder read never returns: the host stops the run and
// goes at once, the run's state living on with what is left of the run.
TEST(RunHost, GoingAwayDuringARunDoesNotWaitForAReadThatNeverReturns) {
  auto source = std::make_shared<test::TFakeFolderSource>();
  source->File("hangs/f0", 10);
  source->File("hangs/f1", 20);
  source->StatBlocks("hangs/f1");
  TWokenWindow window;
  {
    TRunHost host(kLocale, window.Wake());
    host.Start(RequestFor(source));
    ASSERT_TRUE(source->WaitUntilBlocked());
  }
  source->Release();
}

}  // namespace
}  // namespace quarrow
