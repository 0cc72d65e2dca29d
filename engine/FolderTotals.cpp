/*
 * Adds up folder totals from the bottom of the tree to the top and keeps the largest. Workers add
 * file sums to a folder's ancestry through atomics; when its last reference goes, the destructor
 * adds the total to the parent and offers it to the tally. Each child holds its parent, so a
 * parent's destructor cannot run before its children have added theirs. The tally keeps a bounded
 * heap, and Ranked sorts a copy of it.
 */
#include "engine/FolderTotals.h"

#include <algorithm>
#include <compare>
#include <new>
#include <utility>

#include "engine/WalkShared.h"
#include "platform/FolderSeparator.h"

namespace quarrow {

namespace {

// The cast is unchecked: it holds only for ancestries that NewAncestry made with a tally, and for
// chains made so all the way up to the root.
const TTalliedAncestry& Tallied(const TAncestry& ancestry) {
  return static_cast<const TTalliedAncestry&>(ancestry);
}

// Where the last reference to a chain of ancestries goes (a tree 10,000 levels deep, done from
// the bottom), each would let go of its parent inside its own destructor, one stack frame per
// level: the thread lets go of them one after the other instead.
thread_local bool GReleasing = false;
thread_local std::shared_ptr<const TAncestry> GNextToRelease;

// The outermost call on a thread runs the loop. If reset() destroys a node, that node's destructor
// calls back here and only parks its own parent, so one slot is enough. For a chain a/b/c, letting
// go of c parks b, then b parks a. The loop ends when a reset destroys nothing, as the slot is
// then null.
void ReleaseParent(std::shared_ptr<const TAncestry>& parent) {
  if (GReleasing) {
    GNextToRelease = std::move(parent);
    return;
  }
  GReleasing = true;
  std::shared_ptr<const TAncestry> next = std::move(parent);
  while (next) {
    next.reset();
    next = std::move(GNextToRelease);
  }
  GReleasing = false;
}

std::string PathOf(const TAncestry& ancestry) {
  std::vector<const std::string*> names;
  size_t length = 0;
  for (const TAncestry* at = &ancestry; at != nullptr; at = at->Parent.get()) {
    names.push_back(&Tallied(*at).Name);
    length += names.back()->size() + 1;
  }
  std::string path;
  path.reserve(length);
  // The names were gathered from the folder up, so the root comes last. It already ends in the
  // separator and gets none added: "b", "a", "/data/" become "/data/a/b/".
  path += *names.back();
  for (size_t at = names.size() - 1; at-- > 0;) {
    path += *names[at];
    path += kFolderSeparator;
  }
  return path;
}

}  // namespace

bool TFolderTally::Offering() const {
  return !FShared.Stopping();
}

bool TFolderTally::Before(const TLargeFolder& a, const TLargeFolder& b) const {
  const int64_t rankA = RankOf(a.Total);
  const int64_t rankB = RankOf(b.Total);
  return rankA != rankB ? rankA > rankB : a.Path < b.Path;
}

void TFolderTally::Offer(const TAncestry& ancestry, const TFolderTotal& total) {
  // Read without the lock: once the list is full the floor only rises, so an outdated value costs
  // at most a needless path. With a floor of 500, a total of 499 is turned away, but 500 goes on,
  // since the path may decide the tie.
  if (FMost == 0 || RankOf(total) < FFloor.load(std::memory_order_relaxed)) {
    return;
  }
  const auto before = [this](const TLargeFolder& a, const TLargeFolder& b) { return Before(a, b); };
  try {
    TLargeFolder folder{PathOf(ancestry), total};
    const std::lock_guard lock(FLock);
    if (FHeap.size() < FMost) {
      FHeap.push_back(std::move(folder));
      std::push_heap(FHeap.begin(), FHeap.end(), before);
    } else if (Before(folder, FHeap.front())) {
      // The front is the last ranked, and pop_heap moves it to the back to be overwritten. With
      // room for two, holding 900 and 500, an offer of 700 replaces 500 and the floor becomes 700.
      std::pop_heap(FHeap.begin(), FHeap.end(), before);
      FHeap.back() = std::move(folder);
      std::push_heap(FHeap.begin(), FHeap.end(), before);
    }
    if (FHeap.size() == FMost) {
      FFloor.store(RankOf(FHeap.front().Total), std::memory_order_relaxed);
    }
  } catch (const std::bad_alloc&) {
    // Offer is called from a destructor, where an escaping exception would end the process, so the
    // failure is passed to the walk instead.
    RunOutOfMemory();
  }
}

void TFolderTally::RunOutOfMemory() {
  FShared.RunOutOfMemory();
}

std::vector<TLargeFolder> TFolderTally::Ranked() const {
  std::vector<TLargeFolder> ranked;
  {
    const std::lock_guard lock(FLock);
    ranked = FHeap;
  }
  std::sort(ranked.begin(), ranked.end(),
            [this](const TLargeFolder& a, const TLargeFolder& b) { return Before(a, b); });
  return ranked;
}

// The totals start from the folder's own entry, with blocks counted as 512 bytes: 8 blocks give
// 4096. Files starts at 0, so the folder itself is not counted as a file.
TTalliedAncestry::TTalliedAncestry(TFolderTally& tally, const TFileIdentity& identity,
                                   std::shared_ptr<const TAncestry> parent, std::string name,
                                   const TDirEntry* ownEntry)
    : TAncestry{identity, std::move(parent)},
      Tally(tally),
      Name(std::move(name)),
      Size(ownEntry != nullptr ? ownEntry->Size : 0),
      SpaceOnDisk(ownEntry != nullptr ? ownEntry->Blocks * 512 : 0) {}

// Every holder has let go: the folder and all below it are done, and what they added is seen here
// (a shared_ptr's last release orders the holders' writes before its destructor).
TTalliedAncestry::~TTalliedAncestry() {
  if (!Vanished.load(std::memory_order_relaxed) && Tally.Offering()) {
    const TFolderTotal total{
        Size.load(std::memory_order_relaxed), SpaceOnDisk.load(std::memory_order_relaxed),
        Files.load(std::memory_order_relaxed), Partial.load(std::memory_order_relaxed)};
    if (Parent) {
      // This must come before ReleaseParent: the reference still held here keeps the parent from
      // closing its total too early.
      const TTalliedAncestry& parent = Tallied(*Parent);
      parent.Size.fetch_add(total.Size, std::memory_order_relaxed);
      parent.SpaceOnDisk.fetch_add(total.SpaceOnDisk, std::memory_order_relaxed);
      parent.Files.fetch_add(total.Files, std::memory_order_relaxed);
      // Passed on at each level, so one unread folder marks its ancestors up to the root as
      // partial.
      if (total.Partial) {
        parent.Partial.store(true, std::memory_order_relaxed);
      }
    }
    Tally.Offer(*this, total);
  }
  ReleaseParent(Parent);
}

std::shared_ptr<const TAncestry> NewAncestry(TFolderTally* tally, const TFileIdentity& identity,
                                             std::shared_ptr<const TAncestry> parent,
                                             std::string_view name, const TDirEntry* ownEntry) {
  if (tally == nullptr) {
    return std::make_shared<const TAncestry>(TAncestry{identity, std::move(parent)});
  }
  return std::make_shared<const TTalliedAncestry>(*tally, identity, std::move(parent),
                                                  std::string(name), ownEntry);
}

void AddFiles(const TAncestry& folder, const TFileSums& sums) {
  const TTalliedAncestry& tallied = Tallied(folder);
  tallied.Size.fetch_add(sums.Size, std::memory_order_relaxed);
  tallied.SpaceOnDisk.fetch_add(sums.SpaceOnDisk, std::memory_order_relaxed);
  tallied.Files.fetch_add(sums.Files, std::memory_order_relaxed);
}

void MarkPartial(const TAncestry& folder) {
  Tallied(folder).Partial.store(true, std::memory_order_relaxed);
}

void MarkVanished(const TAncestry& folder) {
  Tallied(folder).Vanished.store(true, std::memory_order_relaxed);
}

}  // namespace quarrow
