#include "engine/Walk.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/FolderScan.h"
#include "engine/FolderSource.h"
#include "engine/FolderTotals.h"
#include "engine/OfferBox.h"
#include "engine/WalkTuning.h"
#include "engine/WorkerGrowth.h"
#include "platform/Cores.h"
#include "platform/Descriptors.h"
#include "platform/DirEntry.h"
#include "platform/Stopwatch.h"

namespace quarrow {

namespace {

// How often the watching thread looks at the stop flag, and shows progress.
constexpr int64_t kStopPollNanos = 20'000'000;
constexpr int64_t kProgressNanos = 50'000'000;
// After a stop, how long the walk waits for its workers to end before it leaves them behind.
constexpr int64_t kWorkersOutNanos = 50'000'000;

// Workers 0 walks on one thread, reading each folder by itself: one worker, which never grows and
// hands no buffer of names over.
unsigned StartingWorkers(const TScanOptions& options) {
  return std::max(options.Workers, 1u);
}
unsigned MostWorkers(const TScanOptions& options) {
  return options.Workers == 0 ? 1 : std::max(options.MostWorkers, options.Workers);
}
size_t ChunkLimit(const TScanOptions& options) {
  return options.Workers > 1 ? options.Tuning.ChunksPerWorker * options.Workers : 0;
}

}  // namespace

TWalk::TWalk(TRunState& state, const std::string& rootPath, int32_t maxFiles,
             const TScanOptions& options, const TRunFilters& filters, size_t mostFolders)
    : FShared(std::make_shared<TWalkShared>(
          state, options.Source ? options.Source : DiskFolderSource(), maxFiles, options.Tuning,
          options.OnDisk, ChunkLimit(options))),
      FWorkers(StartingWorkers(options)),
      FMostWorkers(MostWorkers(options)) {
  // The root is opened once, here: what is read and what the root's identity and device tell
  // are the same folder, whatever the path names meanwhile.
  int error = 0;
  TFileIdentity identity;
  std::unique_ptr<TFolder> root = FShared->Source->OpenRoot(rootPath, identity, error);
  if (!root) {
    FRootError = error != 0 ? error : ENOENT;
    if (!Vanished(error)) {
      FShared->Offers.CountUnread(rootPath, FRootError);
    }
    FShared->Stop();
    return;
  }
  FShared->RootDevice = identity.Device;
  FShared->Filters = filters;
  FShared->BinFolders = FShared->Source->BinFolders(rootPath);
  if (mostFolders > 0) {
    FShared->Folders = std::make_unique<TFolderTally>(*FShared, mostFolders, options.OnDisk);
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
    WidenDescriptorTable(64 + 4 * FMostWorkers +
                         static_cast<unsigned>(FShared->Tuning.MostOpenForQueue));
    StartWorkers(FWorkers);
  }
  int64_t nextProgress = MonotonicNanos() + kProgressNanos;
  FGrowth = TWorkerGrowth(FMostWorkers, MonotonicNanos());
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

void TWalk::GrowIfWaitingForDisk(int64_t now) {
  const TGrowthDecision decision = FGrowth.Decide(now, {.Live = FThreads.size() - FRetired,
                                                        .EntriesDone = FShared->EntriesDone(),
                                                        .BlockedNanos = FShared->BlockedNanos(),
                                                        .IdleNanos = FShared->IdleNanos()});
  if (decision.StopWatching) {
    FShared->StopWatchingGrowth();
  }
  if (decision.Retire > 0) {
    FShared->RetireWorkers(decision.Retire);
    FRetired += decision.Retire;
  }
  if (decision.Start > 0) {
    const size_t started = FThreads.size();
    StartWorkers(decision.Start);
    FGrowth.Started(FThreads.size() - started);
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
