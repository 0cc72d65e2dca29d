#include "engine/WalkShared.h"

#include <algorithm>
#include <chrono>

#include "platform/MountTable.h"
#include "platform/Stopwatch.h"

namespace quarrow {

namespace {

// The progress line names a folder being read; it is renewed at most this often.
constexpr int64_t kShownFolderNanos = 50'000'000;

}  // namespace

TWalkShared::TWalkShared(TRunState& state, std::shared_ptr<TFolderSource> source,
                         const TWalkTuning& tuning, bool onDisk, size_t chunkLimit)
    : Source(std::move(source)),
      Locale(state.Locale()),
      MaxFiles(state.FileList.MaxFiles()),
      Tuning(tuning),
      OnDisk(onDisk),
      ChunkLimit(chunkLimit),
      FState(&state),
      FFloor(state.FileList.AdmissionFloor()) {}

void TWalkShared::PushRoot(TPendingFolder root) {
  const std::lock_guard lock(FMutex);
  FFolders.push_back(std::move(root));
}

size_t TWalkShared::PushWhileRoom(std::vector<TPendingFolder>& folders) {
  size_t pushed = 0;
  {
    const std::lock_guard lock(FMutex);
    while (pushed < folders.size() && FFolders.size() < Tuning.MostPending) {
      FFolders.push_back(std::move(folders[pushed++]));
    }
    MostFoldersQueued = std::max<size_t>(MostFoldersQueued, FFolders.size());
    if (FIdle == 0 || pushed == 0) {
      return pushed;
    }
  }
  FWork.notify_all();
  return pushed;
}

void TWalkShared::PushAll(std::vector<TPendingFolder>& folders, size_t from) {
  if (from >= folders.size()) {
    return;
  }
  {
    const std::lock_guard lock(FMutex);
    for (size_t at = from; at < folders.size(); ++at) {
      FFolders.push_back(std::move(folders[at]));
    }
    MostFoldersQueued = std::max<size_t>(MostFoldersQueued, FFolders.size());
  }
  FWork.notify_all();
}

bool TWalkShared::OfferChunk(std::unique_ptr<TChunkTask>& task) {
  {
    const std::lock_guard lock(FMutex);
    if (FChunks.size() >= ChunkLimit) {
      return false;
    }
    FChunks.push_back(std::move(task));
    MostChunksQueued = std::max<size_t>(MostChunksQueued, FChunks.size());
  }
  ++ChunksHandedOver;
  FWork.notify_one();
  return true;
}

bool TWalkShared::Take(std::unique_ptr<TChunkTask>& chunk, TPendingFolder& folder) {
  std::unique_lock lock(FMutex);
  while (true) {
    if (FDone || Stopping()) {
      return false;
    }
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
    if (FBusy == 0) {
      FDone = true;
      lock.unlock();
      FWork.notify_all();
      FDoneChanged.notify_all();
      return false;
    }
    ++FIdle;
    FWork.wait(lock);
    --FIdle;
  }
}

std::unique_ptr<TChunkTask> TWalkShared::TakeChunkNow() {
  const std::lock_guard lock(FMutex);
  if (FChunks.empty()) {
    return nullptr;
  }
  auto chunk = std::move(FChunks.front());
  FChunks.pop_front();
  return chunk;
}

void TWalkShared::Finish() {
  const std::lock_guard lock(FMutex);
  --FBusy;
  if (FBusy == 0 && FFolders.empty() && FChunks.empty()) {
    FDone = true;
    FWork.notify_all();
    FDoneChanged.notify_all();
  }
}

bool TWalkShared::TakeRetirement() {
  size_t retiring = FRetiring.load(std::memory_order_relaxed);
  while (retiring > 0) {
    if (FRetiring.compare_exchange_weak(retiring, retiring - 1, std::memory_order_relaxed)) {
      return true;
    }
  }
  return false;
}

void TWalkShared::WorkerStarted() {
  const std::lock_guard lock(FMutex);
  ++FRunning;
}

void TWalkShared::WorkerEnded() {
  const std::lock_guard lock(FMutex);
  if (--FRunning == 0) {
    FDoneChanged.notify_all();
  }
}

bool TWalkShared::WaitDone(int64_t nanos) {
  std::unique_lock lock(FMutex);
  return FDoneChanged.wait_for(lock, std::chrono::nanoseconds(nanos), [&] { return FDone; });
}

bool TWalkShared::WaitWorkersOut(int64_t nanos) {
  std::unique_lock lock(FMutex);
  return FDoneChanged.wait_for(lock, std::chrono::nanoseconds(nanos),
                               [&] { return FRunning == 0; });
}

bool TWalkShared::Done() {
  const std::lock_guard lock(FMutex);
  return FDone;
}

std::shared_ptr<TUnoffered> TWalkShared::NewUnoffered() {
  auto unoffered = std::make_shared<TUnoffered>();
  const std::lock_guard lock(FOfferMutex);
  FUnoffered.push_back(unoffered);
  if (FState != nullptr && static_cast<size_t>(MaxFiles) >= Tuning.HoldBackFrom) {
    FState->OfferUnderLock(
        [&](TFileList& list) { unoffered->FillingMemory = list.NewFillingMemory(); });
  }
  return unoffered;
}

bool TWalkShared::Offer(TUnoffered& unoffered, bool wait) {
  std::unique_lock lock(FOfferMutex, std::defer_lock);
  if (wait) {
    lock.lock();
  } else if (!lock.try_lock()) {
    return false;
  }
  OfferUnderLock(unoffered);
  return true;
}

void TWalkShared::OfferUnderLock(TUnoffered& unoffered) {
  const int64_t files = unoffered.Files.exchange(0, std::memory_order_relaxed);
  if (FState != nullptr && files > 0) {
    FState->FileCount.fetch_add(files, std::memory_order_relaxed);
    FFiles.fetch_add(files, std::memory_order_relaxed);
  }
  if (FState != nullptr && (!unoffered.Candidates.empty() || !unoffered.Keys.empty())) {
    FFloor = FState->OfferUnderLock([&](TFileList& list) {
      for (TEntryKey& key : unoffered.Keys) {
        const bool filling = key.Memory() == unoffered.FillingMemory.get();
        list.OfferKey(std::move(key), filling);
      }
      for (const TCandidate& candidate : unoffered.Candidates) {
        list.Offer(candidate.Size, candidate.MTime, *unoffered.FolderPath,
                   unoffered.Names->Name(candidate.Name));
      }
    });
  }
  unoffered.Candidates.clear();
  unoffered.Keys.clear();
  unoffered.KeyMemory.release();
  unoffered.KeyBytes = 0;
}

void TWalkShared::CountUnread() {
  const std::lock_guard lock(FOfferMutex);
  if (FState != nullptr) {
    ++FState->UnreadFolders;
  }
}

int64_t TWalkShared::FileCount() const {
  return FFiles.load(std::memory_order_relaxed);
}

void TWalkShared::CloseState() {
  std::vector<std::shared_ptr<TUnoffered>> workers;
  {
    const std::lock_guard lock(FOfferMutex);
    workers = FUnoffered;
  }
  for (const std::shared_ptr<TUnoffered>& unoffered : workers) {
    const std::lock_guard held(unoffered->Lock);
    Offer(*unoffered, true);
  }
  const std::lock_guard lock(FOfferMutex);
  FState = nullptr;
  FFiles = -1;
}

void TWalkShared::Stop() {
  {
    const std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FWork.notify_all();
  FDoneChanged.notify_all();
}

bool TWalkShared::InMountTable(const std::string& folderPath) {
  std::call_once(FMountsRead, [&] {
    for (TMount& mount : ReadMountTable()) {
      FMountPoints.insert(std::move(mount.MountPoint));
    }
  });
  return FMountPoints.contains(folderPath.substr(0, folderPath.size() - 1));
}

void TWalkShared::ShowFolder(const std::string& path) {
  const int64_t now = MonotonicNanos();
  int64_t shownAt = FShownAt.load(std::memory_order_relaxed);
  if (now - shownAt < kShownFolderNanos ||
      !FShownAt.compare_exchange_strong(shownAt, now, std::memory_order_relaxed)) {
    return;
  }
  const std::lock_guard lock(FShownMutex);
  FShownFolder = path;
}

std::string TWalkShared::ShownFolder() {
  const std::lock_guard lock(FShownMutex);
  return FShownFolder;
}

}  // namespace quarrow
