#include "engine/WorkQueue.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace quarrow {

void TWorkQueue::NoteQueuedUnderLock() {
  FMostFoldersQueued = std::max<size_t>(FMostFoldersQueued, FFolders.size());
  FMostChunksQueued = std::max<size_t>(FMostChunksQueued, FChunks.size());
}

void TWorkQueue::Push(TPendingFolder folder) {
  {
    const std::lock_guard lock(FMutex);
    if (Stopping()) {
      return;
    }
    FFolders.push_back(std::move(folder));
    NoteQueuedUnderLock();
  }
  FWork.notify_one();
}

size_t TWorkQueue::PushWhileRoom(std::vector<TPendingFolder>& folders) {
  size_t pushed = 0;
  size_t idle = 0;
  {
    const std::lock_guard lock(FMutex);
    if (Stopping()) {
      return 0;
    }
    // Pushed folders are left moved-from, so the caller may go on only from the returned index,
    // which suits PushAll's `from`. With a limit of 100 and 98 queued, three folders give 2.
    while (pushed < folders.size() && FFolders.size() < FMostPending) {
      FFolders.push_back(std::move(folders[pushed++]));
    }
    NoteQueuedUnderLock();
    idle = FIdle;
  }
  Wake(std::min(pushed, idle), idle);
  return pushed;
}

// Wakes as many idle workers as there are new tasks: a chain of single subfolders, one folder
// at a time, would otherwise wake every idle worker for each.
void TWorkQueue::Wake(size_t tasks, size_t idle) {
  if (tasks == 0) {
    return;
  }
  if (tasks >= idle) {
    FWork.notify_all();
    return;
  }
  for (size_t i = 0; i < tasks; ++i) {
    FWork.notify_one();
  }
}

void TWorkQueue::PushAll(std::vector<TPendingFolder>& folders, size_t from) {
  if (from >= folders.size()) {
    return;
  }
  {
    const std::lock_guard lock(FMutex);
    if (Stopping()) {
      return;
    }
    for (size_t at = from; at < folders.size(); ++at) {
      FFolders.push_back(std::move(folders[at]));
    }
    NoteQueuedUnderLock();
  }
  FWork.notify_all();
}

bool TWorkQueue::OfferChunk(std::unique_ptr<TChunkTask>& task) {
  {
    const std::lock_guard lock(FMutex);
    if (FChunks.size() >= FChunkLimit || Stopping()) {
      return false;
    }
    FChunks.push_back(std::move(task));
    NoteQueuedUnderLock();
  }
  ++FChunksHandedOver;
  FWork.notify_one();
  return true;
}

bool TWorkQueue::Take(std::unique_ptr<TChunkTask>& chunk, TPendingFolder& folder) {
  std::unique_lock lock(FMutex);
  while (true) {
    if (FDone || Stopping()) {
      return false;
    }
    // Chunks leave oldest first, folders newest first, so the walk goes deep before it goes wide.
    if (!FChunks.empty()) {
      chunk = std::move(FChunks.front());
      FChunks.pop_front();
      ++FBusy;
      return true;
    }
    if (!FFolders.empty()) {
      folder = std::move(FFolders.back());
      FFolders.pop_back();
      ++FBusy;
      return true;
    }
    // The walk is done here or in Finish, nowhere else, and for good. A task is queued only by a
    // worker that holds one from Take (or before any worker starts: the root), a worker holds one
    // task from Take at a time, and it queues nothing once it gave that task back with Finish. So
    // once nothing is queued and no worker holds a task, no worker can ever queue more, and every
    // idle one may leave: the last to give its task back with nothing queued, or the first to
    // find the queue empty with none busy, tells them all. A chunk taken by TakeChunkNow is no
    // task of its own, but its taker holds one from Take meanwhile, so FBusy stays above zero
    // until that chunk is stat'ed. A stop ends Take for everyone, done or not.
    if (FBusy == 0) {
      FDone = true;
      lock.unlock();
      FWork.notify_all();
      FDoneChanged.notify_all();
      return false;
    }
    ++FIdle;
    // The wait releases the lock, and another worker may take the task before this one wakes, so
    // the loop tests everything again.
    FWork.wait(lock);
    --FIdle;
  }
}

std::unique_ptr<TChunkTask> TWorkQueue::TakeChunkNow() {
  const std::lock_guard lock(FMutex);
  if (FChunks.empty()) {
    return nullptr;
  }
  auto chunk = std::move(FChunks.front());
  FChunks.pop_front();
  return chunk;
}

void TWorkQueue::Finish() {
  const std::lock_guard lock(FMutex);
  --FBusy;
  // Done as Take says: a chunk or folder still queued keeps the walk going.
  if (FBusy == 0 && FFolders.empty() && FChunks.empty()) {
    FDone = true;
    FWork.notify_all();
    FDoneChanged.notify_all();
  }
}

void TWorkQueue::Clear() {
  // Declared outside the locked block, so that the dropped tasks, and any folders they close, are
  // destroyed after the lock is released.
  std::vector<TPendingFolder> folders;
  std::deque<std::unique_ptr<TChunkTask>> chunks;
  {
    const std::lock_guard lock(FMutex);
    folders.swap(FFolders);
    chunks.swap(FChunks);
  }
}

void TWorkQueue::RebaseOnRoot() {
  std::vector<std::shared_ptr<TFolderInRead>> parents;
  {
    const std::lock_guard lock(FMutex);
    for (TPendingFolder& folder : FFolders) {
      if (folder.Base && folder.Base->Root) {
        // The old base moves to `parents`, which outlives the lock: if this was its last owner,
        // the folder closes outside it. The root has a null Root and keeps its Base.
        parents.push_back(std::exchange(folder.Base, folder.Base->Root));
      }
    }
  }
}

void TWorkQueue::WorkerStarted() {
  const std::lock_guard lock(FMutex);
  ++FRunning;
}

void TWorkQueue::WorkerEnded() {
  const std::lock_guard lock(FMutex);
  if (--FRunning == 0) {
    FDoneChanged.notify_all();
  }
}

bool TWorkQueue::WaitDone(int64_t nanos) {
  std::unique_lock lock(FMutex);
  return FDoneChanged.wait_for(lock, std::chrono::nanoseconds(nanos), [&] { return FDone; });
}

bool TWorkQueue::WaitWorkersOut(int64_t nanos) {
  std::unique_lock lock(FMutex);
  return FDoneChanged.wait_for(lock, std::chrono::nanoseconds(nanos),
                               [&] { return FRunning == 0; });
}

bool TWorkQueue::Done() {
  const std::lock_guard lock(FMutex);
  return FDone;
}

void TWorkQueue::Stop() {
  {
    const std::lock_guard lock(FMutex);
    // Set under the lock although atomic: a worker between its Stopping test and its wait holds
    // the lock, so it cannot miss the notify below.
    FStopping = true;
  }
  FWork.notify_all();
  FDoneChanged.notify_all();
}

}  // namespace quarrow
