#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/FolderSource.h"
#include "engine/RunObserver.h"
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
  // second meanwhile; returns whether `stop` cut it short. Throws std::bad_alloc when memory ran
  // out during the walk.
  bool Run(const std::atomic<int32_t>& stop,
           const std::function<void(const TScanProgress&)>& progress, uint64_t expectedEntries);
  // 0 once the root was opened; else the errno that kept it from being read.
  int RootError() const { return FShared->RootError; }
  // Worker threads started so far.
  size_t WorkerCount() const { return FThreads.size(); }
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
};

}  // namespace quarrow
