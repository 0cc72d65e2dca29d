#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/FolderSource.h"
#include "platform/DirEntry.h"

namespace quarrow {

// A folder and the folders above it, up to the root: enough to see a cycle without holding a set
// of every folder met.
struct TAncestry {
  TFileIdentity Identity;
  std::shared_ptr<const TAncestry> Parent;
};

struct TFolderInRead;

struct TPendingFolder {
  std::string Path;  // ending in the folder separator
  std::shared_ptr<const TAncestry> Self;
  // An open folder above this one that Path goes on from, so that opening it costs the rest of
  // the path alone: its parent while the walk holds few folders open, else the root. For the root
  // itself, the root.
  std::shared_ptr<TFolderInRead> Base;
  bool Root = false;  // Base is the folder itself, opened when the walk was made
};

// A folder open while its names are read and stat'ed, shared by the chunks handed over and by the
// subfolders queued to be opened from it.
struct TFolderInRead {
  std::unique_ptr<TFolder> Folder;
  std::string Path;
  std::shared_ptr<const TAncestry> Self;
  // The walk's root, kept open while any folder below it is: what a folder is opened from when
  // its parent is not held. Null in the root itself.
  std::shared_ptr<TFolderInRead> Root;
  std::atomic<bool> Unread = false;  // counted once among the unread folders
};

struct TChunkTask {
  std::shared_ptr<TFolderInRead> Folder;
  TNameChunk Names;
};

// The walk's work: folders waiting to be read, buffers of names waiting to be stat'ed, and the
// count of workers busy with a task. All of it under one lock of its own, which is never held
// while another lock is taken or a folder is read. The walk is done when nothing is queued and
// no worker holds a task: only a busy worker can queue more, so the last one to give its task
// back, or the first to find the queue empty with none busy, may tell everyone.
class TWorkQueue {
 public:
  // `mostPending`: folders queued before PushWhileRoom says no; `chunkLimit`: chunks queued at
  // once (0 hands none over).
  TWorkQueue(size_t mostPending, size_t chunkLimit)
      : FMostPending(mostPending), FChunkLimit(chunkLimit) {}

  // Whether chunks may be handed over at all.
  bool HandsOver() const { return FChunkLimit > 0; }

  void Push(TPendingFolder folder);
  // Queues as many of `folders` as there is room for, from the front; returns how many.
  size_t PushWhileRoom(std::vector<TPendingFolder>& folders);
  // Queues `folders` from `from` on, room or not.
  void PushAll(std::vector<TPendingFolder>& folders, size_t from);
  // Queues a chunk when the chunk queue has room; false leaves `task` to the caller.
  bool OfferChunk(std::unique_ptr<TChunkTask>& task);

  // Waits for a task, chunks first, and counts the caller busy until Finish; false when the walk
  // is done or stopping.
  bool Take(std::unique_ptr<TChunkTask>& chunk, TPendingFolder& folder);
  // A queued chunk, if any, without waiting, and not counted as busy: only a caller that holds a
  // task from Take may use it, whose task keeps the walk from being done meanwhile.
  std::unique_ptr<TChunkTask> TakeChunkNow();
  // Whether a worker waits for a task right now; a moment later it may not.
  bool HasIdleWorkers() const { return FIdle.load(std::memory_order_relaxed) > 0; }
  // Gives back the task from Take.
  void Finish();
  // Drops what is queued: the folders waiting and the chunks, with their buffers and, once no
  // worker holds them, their open folders.
  void Clear();
  // Lets go of the parents the queued folders hold open: they are then opened from the root.
  void RebaseOnRoot();

  void WorkerStarted();
  void WorkerEnded();
  // Waits until the walk is done, at most `nanos`; true when it is.
  bool WaitDone(int64_t nanos);
  // Waits until every worker thread has left its loop, at most `nanos`; true when all have.
  bool WaitWorkersOut(int64_t nanos);
  bool Done();

  // Set once; wakes every waiting thread, and from then on nothing more is queued. Read by
  // everyone without the lock.
  void Stop();
  bool Stopping() const { return FStopping.load(std::memory_order_relaxed); }

  // Figures of the run, for tests and benchmarks.
  uint64_t ChunksHandedOver() const { return FChunksHandedOver; }
  size_t MostFoldersQueued() const { return FMostFoldersQueued; }
  size_t MostChunksQueued() const { return FMostChunksQueued; }

 private:
  void NoteQueuedUnderLock();
  void Wake(size_t tasks, size_t idle);

  const size_t FMostPending;
  const size_t FChunkLimit;
  std::mutex FMutex;
  std::condition_variable FWork;
  std::condition_variable FDoneChanged;
  std::vector<TPendingFolder> FFolders;
  std::deque<std::unique_ptr<TChunkTask>> FChunks;
  size_t FBusy = 0;
  std::atomic<size_t> FIdle = 0;  // changed under the lock, read without it by HasIdleWorkers
  size_t FRunning = 0;            // worker threads not yet out of their loop
  bool FDone = false;
  std::atomic<bool> FStopping = false;
  std::atomic<uint64_t> FChunksHandedOver = 0;
  std::atomic<size_t> FMostFoldersQueued = 0;
  std::atomic<size_t> FMostChunksQueued = 0;
};

}  // namespace quarrow
