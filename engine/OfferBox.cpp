/*
 * Passes what the walk's workers have met to the shared run state, a batch at a time. Each worker
 * gathers into its own record, which Offer empties under the box's lock. CloseState offers what
 * the records still hold, then drops the run state; later offers empty their record and pass
 * nothing on.
 */
#include <utility>

#include "engine/OfferBox.h"

namespace quarrow {

std::shared_ptr<TUnoffered> TOfferBox::NewUnoffered(bool buildsKeys) {
  auto unoffered = std::make_shared<TUnoffered>();
  const std::lock_guard lock(FOfferMutex);
  FUnoffered.push_back(unoffered);
  if (FState != nullptr && buildsKeys) {
    FState->OfferUnderLock(
        [&](TFileList& list) { unoffered->FillingMemory = list.NewFillingMemory(); });
  }
  return unoffered;
}

bool TOfferBox::Offer(TUnoffered& unoffered, bool wait) {
  std::unique_lock lock(FOfferMutex, std::defer_lock);
  if (wait) {
    lock.lock();
  } else if (!lock.try_lock()) {
    return false;
  }
  OfferUnderLock(unoffered);
  return true;
}

void TOfferBox::OfferUnderLock(TUnoffered& unoffered) {
  // Read and zeroed in one step, since workers add to it without the record's Lock: a file counted
  // meanwhile stays for the next offer.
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
                   unoffered.Names->Name(candidate.Name), candidate.Facts);
      }
    });
  }
  unoffered.Candidates.clear();
  // Keys may lie in KeyMemory, so they go before it is released.
  unoffered.Keys.clear();
  unoffered.KeyMemory.release();
  unoffered.KeyBytes = 0;
}

void TOfferBox::CountUnread() {
  const std::lock_guard lock(FOfferMutex);
  if (FState != nullptr) {
    ++FState->UnreadFolders;
  }
}

void TOfferBox::CloseState() {
  std::vector<std::shared_ptr<TUnoffered>> workers;
  {
    const std::lock_guard lock(FOfferMutex);
    // Copied so that the box's lock is free again below: Offer takes it itself, after the record's
    // Lock.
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

}  // namespace quarrow
