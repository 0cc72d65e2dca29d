#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <string>
#include <vector>

#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "engine/RunState.h"
#include "platform/DirEntry.h"

namespace quarrow {

// What a file offers to the ranked list: its size and time, its name's place in its chunk, and
// its facts.
struct TCandidate {
  int64_t Size;
  int64_t MTime;
  size_t Name;
  TEntryFacts Facts;
};

// The facts of a file as the walk met it.
inline TEntryFacts FactsOf(const TDirEntry& entry) {
  return {entry.Device, entry.Inode};
}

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

// The walk's one way into the front end's run state: the count of files, the ranked list and the
// count of unread folders, each reached only under the box's lock and only until CloseState. The
// lock order is a TUnoffered's Lock, then the box's lock, then the run state's list lock (taken
// inside TRunState::OfferUnderLock); nothing else is taken while the box's lock is held.
class TOfferBox {
 public:
  explicit TOfferBox(TRunState& state) : FState(&state), FFloor(state.FileList.AdmissionFloor()) {}

  // A worker's own record of what it met and has not offered, known to CloseState; with memory
  // from the ranked list for the keys it builds itself, if it `buildsKeys`.
  std::shared_ptr<TUnoffered> NewUnoffered(bool buildsKeys);
  // Offers and clears what `unoffered` holds; its lock held by the caller. When the ranked list
  // is taken and `wait` is false, returns false at once and offers nothing.
  bool Offer(TUnoffered& unoffered, bool wait);
  void CountUnread();
  // Offers what every worker met and did not offer yet; after this no worker touches the front
  // end's state.
  void CloseState();

  // Files counted so far; -1 once closed. Read without the lock, for the progress line.
  int64_t FileCount() const { return FFiles.load(std::memory_order_relaxed); }
  // The smallest size the list may still admit, read without the lock: a stale floor lets a few
  // more files take the lock, no fewer.
  int64_t Floor() const { return FFloor.load(std::memory_order_relaxed); }

 private:
  void OfferUnderLock(TUnoffered& unoffered);

  std::mutex FOfferMutex;
  TRunState* FState;  // null from CloseState on
  std::vector<std::shared_ptr<TUnoffered>> FUnoffered;
  std::atomic<int64_t> FFloor;
  std::atomic<int64_t> FFiles = 0;
};

}  // namespace quarrow
