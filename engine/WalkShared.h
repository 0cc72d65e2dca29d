#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/FolderSource.h"
#include "engine/FolderTotals.h"
#include "engine/OfferBox.h"
#include "engine/RunFilters.h"
#include "engine/RunState.h"
#include "engine/WalkTuning.h"
#include "engine/WorkQueue.h"
#include "platform/DirEntry.h"
#include "platform/LocalTimeCache.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The state one run's workers share (see the page at the head of Walk.h). The run's caller and
// every worker hold it by shared_ptr, so a worker left blocked in the kernel after the run
// returned still finds it; from then on no worker reaches the front end's run state.
class TWalkShared {
 public:
  TWalkShared(TRunState& state, std::shared_ptr<TFolderSource> source, int32_t maxFiles,
              const TWalkTuning& tuning, bool onDisk, size_t chunkLimit);
  // The queue goes first: a chunk it still holds closes its folder through OpenFolders.
  ~TWalkShared() { Queue.Clear(); }
  TWalkShared(const TWalkShared&) = delete;
  TWalkShared& operator=(const TWalkShared&) = delete;

  const std::shared_ptr<TFolderSource> Source;
  // The run state's, copied: a worker left blocked after the run returned still dates its files.
  const TLocaleSettings Locale;
  // The workers date their files through one zone cache.
  const std::shared_ptr<TLocalTimeCache> Zone = std::make_shared<TLocalTimeCache>();
  // The run's N.
  const int32_t MaxFiles;
  const TWalkTuning Tuning;
  const bool OnDisk;
  uint64_t RootDevice = 0;  // set before the workers start
  TRunFilters Filters;      // likewise
  // The folders passed over as recycle bins (TFolderSource::BinFolders); set before the workers
  // start.
  std::vector<TFileIdentity> BinFolders;
  bool IsBin(const TFileIdentity& folder) const {
    return std::find(BinFolders.begin(), BinFolders.end(), folder) != BinFolders.end();
  }

  TWorkQueue Queue;
  TOfferBox Offers;
  // The largest folders, when the run adds up folder totals; set before the workers start. Its
  // folders' ancestries go with the queue, before it.
  std::unique_ptr<TFolderTally> Folders;

  void Stop() { Queue.Stop(); }
  bool Stopping() const { return Queue.Stopping(); }
  // Stops the walk, for Run to throw std::bad_alloc to its caller.
  void RunOutOfMemory();
  bool OutOfMemory() const { return FOutOfMemory.load(); }

  // Names listed so far, for the progress line.
  void CountEntries(size_t names) { FEntriesSeen.fetch_add(names, std::memory_order_relaxed); }
  uint64_t EntriesSeen() const { return FEntriesSeen.load(std::memory_order_relaxed); }
  // Time the workers spent blocked in the kernel, for the walk's growth rule; only grows.
  void AddBlockedNanos(int64_t nanos) { FBlockedNanos.fetch_add(nanos, std::memory_order_relaxed); }
  int64_t BlockedNanos() const { return FBlockedNanos.load(std::memory_order_relaxed); }
  // Time the workers waited for a task, and entries they stat'ed, added up a few times a second
  // by each; both only grow.
  void AddIdleNanos(int64_t nanos) { FIdleNanos.fetch_add(nanos, std::memory_order_relaxed); }
  int64_t IdleNanos() const { return FIdleNanos.load(std::memory_order_relaxed); }
  void AddEntriesDone(uint64_t entries) {
    FEntriesDone.fetch_add(entries, std::memory_order_relaxed);
  }
  uint64_t EntriesDone() const { return FEntriesDone.load(std::memory_order_relaxed); }
  // Whether the watching thread still decides on growth: until then the workers add up their
  // blocked time, which costs a system call each time.
  void StopWatchingGrowth() { FGrowthWatched.store(false, std::memory_order_relaxed); }
  bool GrowthWatched() const { return FGrowthWatched.load(std::memory_order_relaxed); }
  // Asks `count` workers to end before their next task, as they were of no help; TakeRetirement
  // is true for a worker that should end.
  void RetireWorkers(size_t count) { FRetiring.fetch_add(count, std::memory_order_relaxed); }
  bool TakeRetirement();
  // The folders open right now, in a TFolderInRead each; the root, held for the whole walk, is
  // not counted.
  void FolderOpened() { ++FOpenFolders; }
  void FolderClosed() { --FOpenFolders; }
  int OpenFolders() const { return FOpenFolders.load(); }

  // Whether the entry `name` of the folder `folderPath` is a mount point, as the mount table
  // tells: for kernels that do not mark mount roots.
  bool InMountTable(const std::string& folderPath, std::string_view name);

  // The folder a worker entered last, renewed a few times a second for the progress line.
  void ShowFolder(const std::string& path);
  std::string ShownFolder();

 private:
  std::atomic<uint64_t> FEntriesSeen = 0;
  std::atomic<int64_t> FBlockedNanos = 0;
  std::atomic<int64_t> FIdleNanos = 0;
  std::atomic<uint64_t> FEntriesDone = 0;
  std::atomic<size_t> FRetiring = 0;
  std::atomic<bool> FGrowthWatched = true;
  std::atomic<int> FOpenFolders = 0;
  std::atomic<bool> FOutOfMemory = false;

  std::once_flag FMountsRead;
  std::unordered_set<std::string> FMountPoints;

  std::mutex FShownMutex;  // taken alone
  std::atomic<int64_t> FShownAt = 0;
  std::string FShownFolder;
};

}  // namespace quarrow
