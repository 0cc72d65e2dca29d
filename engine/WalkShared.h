#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/EntryKey.h"
#include "engine/FolderSource.h"
#include "engine/RunState.h"
#include "engine/WalkTuning.h"
#include "platform/LocalTimeCache.h"

namespace quarrow {

// A folder and the folders above it, up to the root: enough to see a cycle without holding a set
// of every folder met.
struct TAncestry {
  TFileIdentity Identity;
  std::shared_ptr<const TAncestry> Parent;
};

struct TPendingFolder {
  std::string Path;  // ending in the folder separator
  std::shared_ptr<const TAncestry> Self;
  bool Root = false;  // opened following a link, with no identity to check
};

// A folder open while its names are read and stat'ed, shared by the chunks handed over.
struct TFolderInRead {
  std::unique_ptr<TFolder> Folder;
  std::string Path;
  std::shared_ptr<const TAncestry> Self;
  std::atomic<bool> Unread = false;  // counted once among the unread folders
};

struct TChunkTask {
  std::shared_ptr<TFolderInRead> Folder;
  TNameChunk Names;
  size_t Depth = 0;
};

// What a file offers to the ranked list: its size and time, and its name's place in its chunk.
struct TCandidate {
  int64_t Size;
  int64_t MTime;
  size_t Name;
};

// What a worker met in the buffer of names it is stat'ing and has not offered yet. A stop may come
// while the worker is blocked in the kernel on the next entry; the files it met before are then
// offered by the thread that closes the walk. The worker fills it under Lock, but counts a file
// that is no candidate without it; names and path are the worker's own and stay unchanged while
// Candidates are not cleared.
struct TUnoffered {
  std::mutex Lock;
  const std::string* FolderPath = nullptr;
  const TNameChunk* Names = nullptr;
  std::vector<TCandidate> Candidates;
  std::atomic<int64_t> Files = 0;
  // Keys the worker built itself, not yet offered, and their bytes. Those built while the list
  // has room lie in the list's FillingMemory and enter it as they are; the list copies the others
  // it admits from KeyMemory, which is let go at once when they have been offered.
  std::shared_ptr<std::pmr::memory_resource> FillingMemory;
  std::pmr::monotonic_buffer_resource KeyMemory;
  std::vector<TEntryKey> Keys;
  size_t KeyBytes = 0;
};

// The state one run's workers share. The run's caller and every worker hold it by shared_ptr, so
// a worker left blocked in the kernel after the run returned still finds it; from then on no
// worker reaches the front end's run state.
//
// Life of each piece, and its lock:
// - FMutex guards FFolders, FChunks, FBusy, FIdle, FDone and FRunning. A worker takes a task
//   (FBusy + 1), queues the subfolders and chunks it makes, and gives the task back (FBusy - 1);
//   when nothing is queued and no worker is busy, the walk is done (FDone, set once).
//   FRunning counts the worker threads not yet out of their loop; the last one out wakes the
//   caller waiting in Close.
// - FOfferMutex guards FState: the front end's run state, set at the start, and null from Close
//   on. Files are counted and offered to its ranked list, and unread folders counted, only under
//   it and only while it is set. FFloor, the smallest size the list may still admit, is written
//   under it and read without it (a stale floor lets a few more files take the lock, no fewer).
// - FUnoffered (under FOfferMutex) holds every worker's TUnoffered; CloseState offers what they
//   hold before it lets go of the state. A TUnoffered's lock is taken before FOfferMutex.
// - FStopping is set once (by Stop), read by everyone without a lock; waiting threads are woken.
// - FRetiring: workers the watching thread asked to end; each one that ends takes one off.
// - FEntriesSeen, FBlockedNanos, IdleNanos and EntriesDone only grow; FOpenFolders counts the
// folders open right now.
// - FShownFolder (under FShownMutex) is the folder a worker entered last, renewed a few times a
//   second for the progress line.
// The locks are plain std::mutex: a mutex that spins before it sleeps measured no faster (1 M
// files, 15 workers, medians of 5: 0.63 against 0.65 s at N = 100, 1.64 against 1.57 s at
// N = 1,000,000).
class TWalkShared {
 public:
  TWalkShared(TRunState& state, std::shared_ptr<TFolderSource> source, const TWalkTuning& tuning,
              bool onDisk, size_t chunkLimit);

  const std::shared_ptr<TFolderSource> Source;
  // The run state's, copied: a worker left blocked after the run returned still dates its files.
  const TLocaleSettings Locale;
  // The workers date their files through one zone cache.
  const std::shared_ptr<TLocalTimeCache> Zone = std::make_shared<TLocalTimeCache>();
  const int32_t MaxFiles;  // of the ranked list
  const TWalkTuning Tuning;
  const bool OnDisk;
  const size_t ChunkLimit;  // chunks queued at once; 0 hands none over
  uint64_t RootDevice = 0;  // set before the workers start

  // Queue and tasks (FMutex).
  void PushRoot(TPendingFolder root);
  // Queues as many of `folders` as there is room for, from the front; returns how many.
  size_t PushWhileRoom(std::vector<TPendingFolder>& folders);
  void PushAll(std::vector<TPendingFolder>& folders, size_t from);
  // Queues a chunk when the chunk queue has room; false leaves `task` to the caller.
  bool OfferChunk(std::unique_ptr<TChunkTask>& task);
  // Waits for a task, chunks first; false when the walk is done or stopping.
  bool Take(std::unique_ptr<TChunkTask>& chunk, TPendingFolder& folder);
  // A queued chunk, if any, without waiting: a worker short of descriptors helps release some.
  std::unique_ptr<TChunkTask> TakeChunkNow();
  // Whether a worker waits for a task right now; a moment later it may not.
  bool HasIdleWorkers() const { return FIdle.load(std::memory_order_relaxed) > 0; }
  void Finish();
  void WorkerStarted();
  void WorkerEnded();
  // Asks `count` workers to end before their next task; true for the worker that should.
  void RetireWorkers(size_t count) { FRetiring.fetch_add(count, std::memory_order_relaxed); }
  bool TakeRetirement();
  // Waits until the walk is done, at most `nanos`; true when it is.
  bool WaitDone(int64_t nanos);
  // Waits until every worker thread has left its loop, at most `nanos`; true when all have.
  bool WaitWorkersOut(int64_t nanos);
  bool Done();

  // The front end's state (FOfferMutex).
  // A worker's own record of what it met and has not offered, known to CloseState.
  std::shared_ptr<TUnoffered> NewUnoffered();
  // Offers and clears what `unoffered` holds; its lock held by the caller. When the ranked list
  // is taken and `wait` is false, returns false at once and offers nothing.
  bool Offer(TUnoffered& unoffered, bool wait);
  void CountUnread();
  // Files counted so far; -1 once closed.
  int64_t FileCount() const;
  // Offers what every worker met and did not offer yet; after this no worker touches the front
  // end's state.
  void CloseState();
  int64_t Floor() const { return FFloor.load(std::memory_order_relaxed); }

  void Stop();
  bool Stopping() const { return FStopping.load(std::memory_order_relaxed); }

  // A mount point on the same device, where the kernel does not mark mount roots.
  bool InMountTable(const std::string& folderPath);

  void ShowFolder(const std::string& path);
  std::string ShownFolder();

  std::atomic<uint64_t> EntriesSeen = 0;
  std::atomic<int> OpenFolders = 0;
  std::atomic<int64_t> BlockedNanos = 0;
  std::atomic<int64_t> IdleNanos = 0;     // waiting for a task
  std::atomic<uint64_t> EntriesDone = 0;  // stat'ed; both added up a few times a second
  std::atomic<bool> OutOfMemory = false;
  std::atomic<uint64_t> ChunksHandedOver = 0;
  std::atomic<size_t> MostFoldersQueued = 0;
  std::atomic<size_t> MostChunksQueued = 0;

 private:
  void UpdateFloor();
  void OfferUnderLock(TUnoffered& unoffered);

  std::mutex FMutex;
  std::condition_variable FWork;
  std::condition_variable FDoneChanged;
  std::vector<TPendingFolder> FFolders;
  std::deque<std::unique_ptr<TChunkTask>> FChunks;
  size_t FBusy = 0;
  std::atomic<size_t> FIdle = 0;  // changed under FMutex, read without it by HasIdleWorkers
  size_t FRunning = 0;
  bool FDone = false;

  std::mutex FOfferMutex;
  TRunState* FState;
  std::vector<std::shared_ptr<TUnoffered>> FUnoffered;
  std::atomic<int64_t> FFloor;
  // The files counted in the run state, for the progress line without the lock; -1 once closed.
  std::atomic<int64_t> FFiles = 0;

  std::atomic<bool> FStopping = false;
  std::atomic<size_t> FRetiring = 0;

  std::once_flag FMountsRead;
  std::unordered_set<std::string> FMountPoints;

  std::mutex FShownMutex;
  std::atomic<int64_t> FShownAt = 0;
  std::string FShownFolder;
};

}  // namespace quarrow
