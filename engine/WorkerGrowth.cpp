#include "engine/WorkerGrowth.h"

#include <algorithm>

namespace quarrow {

namespace {

// Workers are added when, over a sample, they spent more than this share of the time they had
// work blocked in the kernel (waiting for the disk or the network); lower grows sooner on a slow
// disk.
constexpr int64_t kGrowthSampleNanos = 20'000'000;
constexpr double kBlockedShare = 0.5;
// A sample also lasts until the workers have done this many entries each, up to the longest
// sample.
constexpr uint64_t kLeastSampleEntries = 8;
constexpr int64_t kLongestSampleNanos = 1'000'000'000;
// Each growth multiplies the workers by 1 / (1 - the share blocked), at most by this: a walk
// that waits 95 % of the time keeps four times as many requests in flight at once.
constexpr double kMostGrowth = 4;
// A growth must make the walk faster (entries done per second, over the sample that follows
// it) by at least this share of the workers it added, or it is taken back and the workers grow no
// more: the storage serves no more requests at once, and more threads would only cost.
constexpr double kLeastGain = 0.25;

}  // namespace

TGrowthDecision TWorkerGrowth::Decide(int64_t now, const TGrowthSample& sample) {
  const size_t live = sample.Live;
  if (FGrowing && live >= FMostWorkers && FRateBeforeGrowth < 0) {
    FGrowing = false;
  }
  if (!FGrowing) {
    return {.StopWatching = true};
  }
  if (now - FSampledAt < kGrowthSampleNanos) {
    return {};
  }
  const uint64_t done = sample.EntriesDone - FAtSample.EntriesDone;
  if (done < kLeastSampleEntries * live && now - FSampledAt < kLongestSampleNanos) {
    return {};
  }
  const auto nanos = static_cast<double>(now - FSampledAt);
  const double working = nanos * static_cast<double>(live) -
                         static_cast<double>(sample.IdleNanos - FAtSample.IdleNanos);
  const double share =
      static_cast<double>(sample.BlockedNanos - FAtSample.BlockedNanos) / std::max(working, nanos);
  const double rate = static_cast<double>(done) / nanos;
  FSampledAt = now;
  FAtSample = sample;
  if (FRateBeforeGrowth >= 0) {
    // The sample in which the new workers started finding work is not judged.
    if (++FSamplesSinceGrowth < 2) {
      return {};
    }
    const double added = static_cast<double>(live) / static_cast<double>(FLiveBeforeGrowth) - 1;
    if (rate < FRateBeforeGrowth * (1 + kLeastGain * added)) {
      FGrowing = false;
      return {.Retire = live - FLiveBeforeGrowth};
    }
  }
  FRateBeforeGrowth = -1;
  if (share <= kBlockedShare || live >= FMostWorkers) {
    return {};
  }
  const double factor = std::min(kMostGrowth, 1 / (1 - std::min(share, 0.99)));
  const size_t grown = std::min<size_t>(
      FMostWorkers, std::max(live + 1, static_cast<size_t>(static_cast<double>(live) * factor)));
  FRate = rate;
  FLive = live;
  return {.Start = grown - live};
}

void TWorkerGrowth::Started(size_t started) {
  if (started > 0) {
    FRateBeforeGrowth = FRate;
    FLiveBeforeGrowth = FLive;
    FSamplesSinceGrowth = 0;
  }
}

}  // namespace quarrow
