#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/FolderSource.h"
#include "engine/ListingWindow.h"
#include "engine/RunState.h"
#include "engine/WalkShared.h"
#include "engine/WalkTuning.h"

namespace quarrow {

struct TWalkSetup {
  std::shared_ptr<TFolderSource> Source;
  unsigned Workers = 1;      // worker threads at the start; 0 counts as 1
  unsigned MostWorkers = 1;  // how many they may grow to while they wait for the disk
  bool HandOver = true;      // whether a large folder's buffers are shared among the workers
  bool OnDisk = false;
  TWalkTuning Tuning;
};

// One run's walk of every folder below a root, on worker threads, counting files into the run
// state and offering them to its ranked list; watched by the thread that calls Run. After Run has
// returned no worker touches the run state: a complete walk's workers have ended; after a stop,
// those that end soon are joined and any blocked in the kernel are left behind with the walk's
// own shared state, to end with the process or when the kernel lets them go. Where no thread can
// be started, the walk runs on the calling thread.
class TWalk {
 public:
  TWalk(TRunState& state, const std::string& rootPath, const TWalkSetup& setup);
  ~TWalk();
  TWalk(const TWalk&) = delete;
  TWalk& operator=(const TWalk&) = delete;

  // Walks until the walk is complete or `stop` is set, calling `progress` about twenty times a
  // second meanwhile. Throws std::bad_alloc when memory ran out during the walk.
  void Run(const std::atomic<int32_t>& stop,
           const std::function<void(const TScanProgress&)>& progress, uint64_t expectedEntries);
  // Worker threads started so far, and those of them asked to end as they were of no help.
  size_t WorkerCount() const { return FThreads.size(); }
  size_t RetiredCount() const { return FRetired; }
  // Buffers of names a reader handed to other workers.
  uint64_t ChunksHandedOver() const { return FShared->ChunksHandedOver; }
  // The most folders that waited in the queue at once.
  size_t MostFoldersQueued() const { return FShared->MostFoldersQueued; }
  // The most buffers of names that waited to be stat'ed at once.
  size_t MostChunksQueued() const { return FShared->MostChunksQueued; }

 private:
  void StartWorkers(size_t count);
  void GrowIfWaitingForDisk(int64_t now);
  void Close();

  const std::shared_ptr<TWalkShared> FShared;
  const TWalkSetup FSetup;
  std::vector<std::thread> FThreads;
  bool FClosed = false;
  int64_t FSampledAt = 0;
  int64_t FBlockedAtSample = 0;
  int64_t FIdleAtSample = 0;
  uint64_t FDoneAtSample = 0;
  double FRateBeforeGrowth = -1;  // entries per nanosecond before the last growth; -1 after
  size_t FLiveBeforeGrowth = 0;
  int FSamplesSinceGrowth = 0;
  size_t FRetired = 0;  // workers asked to end; their threads stay in FThreads to be joined
  bool FGrowing = true;
};

}  // namespace quarrow
