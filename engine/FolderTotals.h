#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LargeFolder.h"
#include "engine/WorkQueue.h"
#include "platform/DirEntry.h"

namespace quarrow {

class TWalkShared;

// The files of a buffer of names, added up by the worker that stat'ed them and added to their
// folder in one go.
struct TFileSums {
  int64_t Size = 0;
  int64_t SpaceOnDisk = 0;
  int64_t Files = 0;
  void Add(const TDirEntry& entry) {
    Size += entry.Size;
    SpaceOnDisk += entry.Blocks * 512;
    ++Files;
  }
};

// The N largest folders of a walk, ranked by size (or space on disk) and then by path, so that
// the same tree gives the same list whatever the order in which its folders were done. Offered to
// from any thread, under a lock of its own taken alone; a folder too small for a full list is
// turned away without it.
class TFolderTally {
 public:
  TFolderTally(TWalkShared& shared, size_t most, bool onDisk)
      : FShared(shared), FMost(most), FOnDisk(onDisk) {}

  // Whether folders done from now on may still be offered: not once the walk stops, as the
  // folders cut short by the stop would be offered with what they had so far.
  bool Offering() const;
  // Offers the folder `ancestry` names: its path is made only if it makes the list.
  void Offer(const TAncestry& ancestry, const TFolderTotal& total);
  void RunOutOfMemory();
  // The folders ranked, largest first. Only once the walk has ended.
  std::vector<TLargeFolder> Ranked() const;

 private:
  int64_t RankOf(const TFolderTotal& total) const {
    return FOnDisk ? total.SpaceOnDisk : total.Size;
  }
  // Whether `a` ranks before `b`.
  bool Before(const TLargeFolder& a, const TLargeFolder& b) const;

  TWalkShared& FShared;
  const size_t FMost;
  const bool FOnDisk;
  mutable std::mutex FLock;
  std::vector<TLargeFolder> FHeap;  // the last ranked on top
  std::atomic<int64_t> FFloor = INT64_MIN;
};

// The ancestry of a walk that adds up folder totals. Its last reference goes exactly when the
// folder and everything below it is done (its pending entry, its folder in read and the chunks
// handed over from it, and its subfolders' ancestries hold it): its total is then added to its
// parent's and offered to the tally. Files are added by the chunk of names, subfolders each once.
struct TTalliedAncestry final : TAncestry {
  TTalliedAncestry(TFolderTally& tally, const TFileIdentity& identity,
                   std::shared_ptr<const TAncestry> parent, std::string name,
                   const TDirEntry* ownEntry);
  ~TTalliedAncestry();
  TTalliedAncestry(const TTalliedAncestry&) = delete;
  TTalliedAncestry& operator=(const TTalliedAncestry&) = delete;

  TFolderTally& Tally;
  // The root's path, or the folder's name within its parent.
  const std::string Name;
  mutable std::atomic<int64_t> Size;
  mutable std::atomic<int64_t> SpaceOnDisk;
  mutable std::atomic<int64_t> Files = 0;
  mutable std::atomic<bool> Partial = false;
  mutable std::atomic<bool> Vanished = false;
};

// A folder's ancestry; one that adds up its total when `tally` is given. `ownEntry`: the folder's
// own entry in its parent (its size counts in its total, as the tools that sum folders count it);
// null for the root, whose own entry lies in a folder the walk does not read.
std::shared_ptr<const TAncestry> NewAncestry(TFolderTally* tally, const TFileIdentity& identity,
                                             std::shared_ptr<const TAncestry> parent,
                                             std::string_view name, const TDirEntry* ownEntry);

// For a walk that adds up folder totals: the files of a buffer of names go to their folder; a
// folder is marked when a part of it could not be read, or as gone when it vanished before it
// was opened (it is then neither added nor offered).
void AddFiles(const TAncestry& folder, const TFileSums& sums);
void MarkPartial(const TAncestry& folder);
void MarkVanished(const TAncestry& folder);

}  // namespace quarrow
