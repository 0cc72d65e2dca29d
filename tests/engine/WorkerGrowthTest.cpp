/*
 * Feeds hand-made worker counters and times to a TWorkerGrowth and compares each decision with the
 * one written in a table. No threads run and no real clock is read, so the results depend on the
 * table alone. The looks of a case share one growth object, so their order matters: a later
 * decision can rest on earlier samples and on how many workers were reported as started.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/WorkerGrowth.h"

namespace quarrow {
namespace {

constexpr int64_t kMs = 1'000'000;

// Times count from the zero given to the constructor.
struct TLook {
  int64_t AtMs;
  // Counters are running totals over the workers: from 40 to 60 ms eight workers have 160 ms
  // between them, and blocked time rising from 180 to 324 adds 144, or 90 %.
  TGrowthSample Sample;  // blocked and idle in ms, scaled below
  TGrowthDecision Decision;
  // Left at 0, it reports that none started, which matters only if another look follows.
  size_t Started = 0;  // of the workers the decision asked for
};

TGrowthSample Sample(size_t live, uint64_t done, int64_t blockedMs, int64_t idleMs = 0) {
  return {.Live = live,
          .EntriesDone = done,
          .BlockedNanos = blockedMs * kMs,
          .IdleNanos = idleMs * kMs};
}

// Comparing text makes a failed check print both decisions readably.
std::string Shown(const TGrowthDecision& decision) {
  return "start " + std::to_string(decision.Start) + ", retire " + std::to_string(decision.Retire) +
         (decision.StopWatching ? ", stop watching" : "");
}

// The growth rule on a clock of the test's own: each look at the workers gives the decision
// written beside it.
TEST(WorkerGrowth, GrowsWhileTheWorkersWaitAndTheGrowthHelps) {
  const TGrowthDecision none;
  const TGrowthDecision startSix{.Start = 6};
  const struct {
    const char* What;
    size_t MostWorkers;
    std::vector<TLook> Looks;
  } cases[] = {
      {"a sample lasts 20 ms; 90 % blocked multiplies the workers by four",
       64,
       {{10, Sample(2, 100, 18), none}, {20, Sample(2, 100, 36), startSix}}},
      {"and until eight entries a worker were done, up to a second",
       64,
       {{20, Sample(2, 10, 36), none},
        {500, Sample(2, 15, 900), none},
        {1000, Sample(2, 15, 1800), startSix}}},
      {"a growth that did not make the walk faster is taken back, and the growth is over",
       64,
       {{20, Sample(2, 100, 36), startSix, 6},
        {40, Sample(8, 200, 180), none},  // the new workers' first sample is not judged
        {60, Sample(8, 300, 324), {.Retire = 6}},
        {80, Sample(2, 400, 360), {.StopWatching = true}}}},
      {"a growth that helped is kept, and the workers grow again",
       64,
       {{20, Sample(2, 100, 36), startSix, 6},
        {40, Sample(8, 400, 180), none},
        {60, Sample(8, 1000, 324), {.Start = 24}}}},
      {"where no worker could be started, there is no growth to judge",
       64,
       {{20, Sample(2, 100, 36), startSix, 0}, {40, Sample(2, 200, 72), startSix}}},
      {"workers busy on the processors grow nothing", 64, {{20, Sample(2, 100, 10), none}}},
      {"time spent waiting for a task is no time worked",
       64,
       {{20, Sample(2, 100, 18, 20), startSix}}},
      {"up to the most workers", 5, {{20, Sample(2, 100, 36), {.Start = 3}}}},
      {"at the most workers the growth is over",
       2,
       {{20, Sample(2, 100, 36), {.StopWatching = true}}}},
  };
  for (const auto& c : cases) {
    // A fresh object for each case keeps samples from leaking into the next.
    TWorkerGrowth growth(c.MostWorkers, 0);
    for (const TLook& look : c.Looks) {
      const TGrowthDecision decision = growth.Decide(look.AtMs * kMs, look.Sample);
      EXPECT_EQ(Shown(decision), Shown(look.Decision)) << c.What << ", at " << look.AtMs << " ms";
      // The outcome must be reported before the next look, which may judge that growth.
      if (decision.Start > 0) {
        growth.Started(look.Started);
      }
    }
  }
}

}  // namespace
}  // namespace quarrow
