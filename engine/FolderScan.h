#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/OfferBox.h"
#include "engine/WalkShared.h"
#include "engine/WalkTuning.h"
#include "engine/WorkQueue.h"
#include "platform/DateText.h"
#include "platform/DirEntry.h"

namespace quarrow {

// One worker of the walk. It takes tasks from the shared queue: a folder, which it reads buffer by
// buffer, stat'ing each buffer's entries relative to the open folder, counting and offering files
// and queueing subfolders; or a buffer of names that the reader of a large folder handed over.
// While the queue is full it walks a subfolder at once, depth first. It stays on the root's
// filesystem, enters no mount point, no folder that is one of its own ancestors, and follows no
// link. How it sees a stop: the page at the head of Walk.h. A folder is opened from its
// parent's open folder, or the root's, never by its whole path.
class TFolderScan {
 public:
  explicit TFolderScan(TWalkShared& shared)
      : FShared(shared),
        FUnoffered(shared.Offers.NewUnoffered(static_cast<size_t>(shared.MaxFiles) >=
                                              shared.Tuning.HoldBackFrom)),
        FDates(shared.Locale, shared.Zone) {}

  // Called between buffers when the walk runs on the thread that watches it.
  std::function<void()> Tick;

  // Takes and does tasks until the walk is done or stopped, or the worker is asked to end;
  // running out of memory stops the walk.
  void Work();

 private:
  // `held`: the folders this thread holds open already.
  void ScanFolder(TPendingFolder folder, size_t held);
  void StatChunk(const std::shared_ptr<TFolderInRead>& folder, const TNameChunk& names,
                 size_t held);
  void StatNames(const std::shared_ptr<TFolderInRead>& folder, const TNameChunk& names,
                 std::vector<TPendingFolder>& subfolders);
  std::shared_ptr<TFolderInRead> Open(TPendingFolder& folder, size_t held);
  bool IsMountPoint(const TFolderInRead& parent, const TDirEntry& entry);
  void CountUnread(TFolderInRead& folder, int error);
  void PushNow(std::vector<TPendingFolder>& subfolders);
  std::unique_ptr<TChunkTask> TakeSpare(size_t held);
  void OfferMet(TUnoffered& unoffered);
  void OfferHeldKeys();
  void SampleBlockedTime();

  TWalkShared& FShared;
  const std::shared_ptr<TUnoffered> FUnoffered;
  // From HoldBackFrom files ranked on, a worker dates its candidates and builds their keys
  // itself, and holds them while another worker has the ranked list, up to a bound: the holder
  // only moves keys in, in big batches, nobody sleeps on the lock per buffer of names, and the
  // dates are formatted on many threads.
  TDateTexts FDates;
  std::vector<std::unique_ptr<TChunkTask>> FSpare;  // a buffer of names per level held
  int64_t FSampledAt = 0;
  int64_t FIdleNanos = 0;
  int64_t FBusyNanosAtSample = 0;
  int64_t FIdleAtSample = 0;
  uint64_t FEntriesDone = 0;  // since the last sample
};

}  // namespace quarrow
