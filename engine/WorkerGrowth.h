#pragma once

#include <cstddef>
#include <cstdint>

namespace quarrow {

// What the walk's workers have done so far, as the watching thread reads it; each figure only
// grows but Live.
struct TGrowthSample {
  size_t Live = 0;           // workers started and not asked to end
  uint64_t EntriesDone = 0;  // entries stat'ed
  int64_t BlockedNanos = 0;  // time spent blocked in the kernel
  int64_t IdleNanos = 0;     // time spent waiting for a task
};

// What the watching thread is to do about its workers after a look.
struct TGrowthDecision {
  size_t Start = 0;   // workers to start
  size_t Retire = 0;  // workers to ask to end, as the last growth was of no help
  // The growth is over: the workers need no longer add up their blocked time.
  bool StopWatching = false;
  bool operator==(const TGrowthDecision&) const = default;
};

// The rule by which the walk's workers grow in number. Workers blocked in the kernel most of the
// time wait for storage that serves many requests at once better than a few (a disk's queue, a
// network drive's round trips); more of them then read more folders at the same time. They grow
// while growing helps: a growth that left the walk not much faster is taken back, and they grow no
// more. Time spent waiting for a processor (a busy machine) is not counted as blocked, so a walk
// that needs the processors grows no threads. A sample lasts 20 ms and until the workers have done
// eight entries each, up to a second: where every call takes 10 ms, 20 ms see one or two calls a
// worker, and a rate judged on so few would take back a growth that helped.
//
// Decide reads no clock: it is given the time, so that a test drives it with a clock of its own.
class TWorkerGrowth {
 public:
  // `mostWorkers`: the most there may be; `now`: the time the workers started (monotonic nanos).
  TWorkerGrowth(size_t mostWorkers, int64_t now) : FMostWorkers(mostWorkers), FSampledAt(now) {}

  // Called by the watching thread on each look at the workers.
  TGrowthDecision Decide(int64_t now, const TGrowthSample& sample);
  // How many of the workers a decision asked for were started: none is no growth to judge.
  void Started(size_t started);

 private:
  size_t FMostWorkers;
  bool FGrowing = true;
  int64_t FSampledAt;
  TGrowthSample FAtSample;
  double FRateBeforeGrowth = -1;  // entries per nanosecond before the last growth; -1 after
  size_t FLiveBeforeGrowth = 0;
  int FSamplesSinceGrowth = 0;
  double FRate = 0;  // over the last sample judged
  size_t FLive = 0;  // then
};

}  // namespace quarrow
