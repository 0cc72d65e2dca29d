#include "engine/Walk.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/FolderScan.h"
#include "engine/FolderTotals.h"
#include "engine/OfferBox.h"
#include "platform/Cores.h"
#include "platform/Descriptors.h"
#include "platform/DirEntry.h"
#include "platform/Stopwatch.h"

namespace quarrow {

namespace {

// How often the watching thread looks at the stop flag, and shows progress.
constexpr int64_t kStopPollNanos = 20'000'000;
constexpr int64_t kProgressNanos = 50'000'000;
// Workers are added when, over a sample, they spent more than this share of the time they had
// work blocked in the kernel (waiting for the disk or the network); lower grows sooner on a slow
// disk.
constexpr int64_t kGrowthSampleNanos = 20'000'000;
constexpr double kBlockedShare = 0.5;
// A sample also lasts until the workers have done this many entries each, up to the longest
// sample: where every call takes 10 ms, 20 ms see one or two calls a worker, and a rate judged on
// so few would take back a growth that helped.
constexpr uint64_t kLeastSampleEntries = 8;
constexpr int64_t kLongestSampleNanos = 1'000'000'000;
// Each growth multiplies the workers by 1 / (1 - the share blocked), at most by this: a walk
// that waits 95 % of the time keeps four times as many requests in flight at once.
constexpr double kMostGrowth = 4;
// A growth must make the walk faster (entries done per second, over the sample that follows
// it) by at least this share of the workers it added, or it is taken back and the workers grow no
// more: the storage serves no more requests at once, and more threads would only cost.
constexpr double kLeastGain = 0.25;
// After a stop, how long the walk waits for its workers to end before it leaves them behind.
constexpr int64_t kWorkersOutNanos = 50'000'000;

}  // namespace

TWalk::TWalk(TRunState& state, const std::string& rootPath, const TWalkSetup& setup)
    : FShared(std::make_shared<TWalkShared>(
          state, setup.Source ? setup.Source : DiskFolderSource(), setup.Tuning, setup.OnDisk,
          setup.HandOver && setup.Workers > 1
              ? setup.Tuning.ChunksPerWorker * std::max(setup.Workers, 1u)
              : 0)),
      FSetup(setup) {
  // The root is opened once, here: what is read and what the root's identity and device tell
  // are the same folder, whatever the path names meanwhile.
  int error = 0;
  TFileIdentity identity;
  std::unique_ptr<TFolder> root = FShared->Source->OpenRoot(rootPath, identity, error);
  if (!root) {
    FRootError = error != 0 ? error : ENOENT;
    if (!Vanished(error)) {
      FShared->Offers.CountUnread();
    }
    FShared->Stop();
    return;
  }
  FShared->RootDevice = identity.Device;
  FShared->Filters = FSetup.Filters;
  if (FSetup.MostFolders > 0) {
    FShared->Folders = std::make_unique<TFolderTally>(*FShared, FSetup.MostFolders, FSetup.OnDisk);
  }
  std::shared_ptr<const TAncestry> self =
      NewAncestry(FShared->Folders.get(), identity, nullptr, rootPath, nullptr);
  std::shared_ptr<TFolderInRead> folder(
      new TFolderInRead{std::move(root), rootPath, self, nullptr});
  FShared->Queue.Push({rootPath, std::move(self), std::move(folder), true});
}

TWalk::~TWalk() {
  Close();
}

std::vector<TLargeFolder> TWalk::Folders() const {
  return FShared->Folders ? FShared->Folders->Ranked() : std::vector<TLargeFolder>();
}

void TWalk::StartWorkers(size_t count) {
  for (size_t i = 0; i < count; ++i) {
    FShared->Queue.WorkerStarted();
    try {
      FThreads.emplace_back([shared = FShared] {
        TFolderScan(*shared).Work();
        shared->Queue.WorkerEnded();
      });
    } catch (const std::system_error&) {
      FShared->Queue.WorkerEnded();
      return;
    }
  }
}

bool TWalk::Run(const std::atomic<int32_t>& stop,
                const std::function<void(const TScanProgress&)>& progress,
                uint64_t expectedEntries) {
  const auto show = [&] {
    progress({std::max<int64_t>(FShared->Offers.FileCount(), 0), FShared->EntriesSeen(),
              expectedEntries, FShared->ShownFolder()});
  };
  bool stopped = stop != 0;
  if (stopped) {
    FShared->Stop();
  }
  if (!FShared->Stopping()) {
    // Each worker holds a few folders open; room for all is made while there is one thread, as
    // the kernel pays a grace period each time a table shared by threads grows.
    WidenDescriptorTable(64 + 4 * std::max(FSetup.MostWorkers, FSetup.Workers) +
                         static_cast<unsigned>(FSetup.Tuning.MostOpenForQueue));
    StartWorkers(std::max(FSetup.Workers, 1u));
  }
  int64_t nextProgress = MonotonicNanos() + kProgressNanos;
  FSampledAt = MonotonicNanos();
  if (FThreads.empty() && !FShared->Stopping()) {
    TFolderScan scan(*FShared);
    scan.Tick = [&] {
      if (stop != 0) {
        stopped = true;
        FShared->Stop();
      } else if (MonotonicNanos() >= nextProgress) {
        show();
        nextProgress = MonotonicNanos() + kProgressNanos;
      }
    };
    scan.Work();
  }
  while (!FShared->Stopping() && !FShared->Queue.WaitDone(kStopPollNanos)) {
    if (stop != 0) {
      stopped = true;
      break;
    }
    const int64_t now = MonotonicNanos();
    if (now >= nextProgress) {
      show();
      nextProgress = now + kProgressNanos;
    }
    GrowIfWaitingForDisk(now);
  }
  Close();
  if (FShared->OutOfMemory()) {
    throw std::bad_alloc();
  }
  return stopped;
}

// Workers blocked in the kernel most of the time wait for storage that serves many requests at
// once better than a few (a disk's queue, a network drive's round trips); more of them then read
// more folders at the same time. They grow while growing helps: a growth that left the walk not
// much faster is taken back, and they grow no more. Time spent waiting for a processor (a busy
// machine) is not counted as blocked, so a walk that needs the processors grows no threads.
void TWalk::GrowIfWaitingForDisk(int64_t now) {
  if (FGrowing && FThreads.size() - FRetired >= FSetup.MostWorkers && FRateBeforeGrowth < 0) {
    FGrowing = false;
  }
  if (!FGrowing) {
    FShared->StopWatchingGrowth();
    return;
  }
  if (now - FSampledAt < kGrowthSampleNanos) {
    return;
  }
  const size_t live = FThreads.size() - FRetired;
  const uint64_t done = FShared->EntriesDone();
  if (done - FDoneAtSample < kLeastSampleEntries * live && now - FSampledAt < kLongestSampleNanos) {
    return;
  }
  const int64_t blocked = FShared->BlockedNanos();
  const int64_t idle = FShared->IdleNanos();
  const auto nanos = static_cast<double>(now - FSampledAt);
  const double working =
      nanos * static_cast<double>(live) - static_cast<double>(idle - FIdleAtSample);
  const double share = static_cast<double>(blocked - FBlockedAtSample) / std::max(working, nanos);
  const double rate = static_cast<double>(done - FDoneAtSample) / nanos;
  FSampledAt = now;
  FBlockedAtSample = blocked;
  FIdleAtSample = idle;
  FDoneAtSample = done;
  if (FRateBeforeGrowth >= 0) {
    // The sample in which the new workers started finding work is not judged.
    if (++FSamplesSinceGrowth < 2) {
      return;
    }
    const double added = static_cast<double>(live) / static_cast<double>(FLiveBeforeGrowth) - 1;
    if (rate < FRateBeforeGrowth * (1 + kLeastGain * added)) {
      FShared->RetireWorkers(live - FLiveBeforeGrowth);
      FRetired += live - FLiveBeforeGrowth;
      FGrowing = false;
      return;
    }
  }
  FRateBeforeGrowth = -1;
  if (share > kBlockedShare && live < FSetup.MostWorkers) {
    const double factor = std::min(kMostGrowth, 1 / (1 - std::min(share, 0.99)));
    const size_t grown = std::min<size_t>(
        FSetup.MostWorkers,
        std::max(live + 1, static_cast<size_t>(static_cast<double>(live) * factor)));
    const size_t started = FThreads.size();
    StartWorkers(grown - live);
    if (FThreads.size() > started) {
      FRateBeforeGrowth = rate;
      FLiveBeforeGrowth = live;
      FSamplesSinceGrowth = 0;
    }
  }
}

void TWalk::Close() {
  if (FClosed) {
    return;
  }
  FClosed = true;
  FShared->Stop();
  // What no worker holds goes now: a worker left blocked in the kernel holds only its own.
  FShared->Queue.Clear();
  FShared->Offers.CloseState();
  const bool allOut = FShared->Queue.WaitWorkersOut(kWorkersOutNanos);
  for (std::thread& thread : FThreads) {
    if (allOut) {
      thread.join();
    } else {
      thread.detach();
    }
  }
}

}  // namespace quarrow
