#include "engine/FolderScan.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <memory_resource>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "engine/EntryFilter.h"
#include "engine/EntryKey.h"
#include "engine/FolderSource.h"
#include "platform/CpuTime.h"
#include "platform/FolderSeparator.h"
#include "platform/Stopwatch.h"

namespace quarrow {

namespace {

// Entries stat'ed between two looks at the stop flag: a stat on a cold disk may take milliseconds.
constexpr size_t kStopCheckEntries = 64;
// A worker short of descriptors while the walk holds none open waits this many times a
// millisecond before it gives the folder up as unread: the limit is then taken by others.
constexpr int kDescriptorWaits = 2000;
constexpr auto kDescriptorWait = std::chrono::milliseconds(1);
// The keys a worker holds back while the ranked list is taken, at most.
constexpr size_t kMostHeldKeys = 4096;
constexpr size_t kMostHeldKeyBytes = size_t{1} << 20;
// How often a worker adds up the time it spent blocked in the kernel and the entries it stat'ed,
// at most; it looks at the clock every few entries.
constexpr int64_t kBlockedSampleNanos = 5'000'000;
constexpr size_t kSampleEntries = 2;

// The root that a folder in read keeps open; the folder itself for the root.
std::shared_ptr<TFolderInRead> RootOf(std::shared_ptr<TFolderInRead> folder) {
  return folder->Root ? folder->Root : folder;
}

bool InAncestry(const TAncestry* folder, const TFileIdentity& identity) {
  for (; folder != nullptr; folder = folder->Parent.get()) {
    if (folder->Identity == identity) {
      return true;
    }
  }
  return false;
}

}  // namespace

void TFolderScan::Work() {
  std::unique_ptr<TChunkTask> chunk;
  TPendingFolder folder;
  FSampledAt = MonotonicNanos();
  const TThreadTimes start = CallingThreadTimes();
  FBusyNanosAtSample = start.OnCpuNanos + start.RunnableNanos;
  try {
    while (!FShared.TakeRetirement()) {
      const int64_t waitFrom = MonotonicNanos();
      const bool took = FShared.Queue.Take(chunk, folder);
      FIdleNanos += MonotonicNanos() - waitFrom;
      if (!took) {
        break;
      }
      if (chunk) {
        StatChunk(chunk->Folder, chunk->Names, 1);
        chunk.reset();
      } else {
        ScanFolder(std::move(folder), 0);
      }
      OfferHeldKeys();
      FShared.Queue.Finish();
    }
  } catch (const std::bad_alloc&) {
    FShared.RunOutOfMemory();
  }
}

void TFolderScan::ScanFolder(TPendingFolder pending, size_t held) {
  const std::shared_ptr<TFolderInRead> folder = pending.Root ? pending.Base : Open(pending, held);
  if (!folder) {
    return;
  }
  FShared.ShowFolder(folder->Path);
  SampleBlockedTime();
  size_t listed = 0;
  while (!FShared.Stopping()) {
    if (Tick) {
      Tick();
    }
    std::unique_ptr<TChunkTask> task = TakeSpare(held);
    task->Names.Clear();
    const TListed result = folder->Folder->ReadNames(task->Names);
    if (result == TListed::Failed) {
      CountUnread(*folder);
    }
    listed += task->Names.Size();
    FShared.CountEntries(task->Names.Size());
    if (task->Names.Size() > 0) {
      task->Folder = folder;
      const bool handedOver = FShared.Queue.HandsOver() && listed > FShared.Tuning.SplitFrom &&
                              result == TListed::Names && FShared.Queue.OfferChunk(task);
      if (!handedOver) {
        StatChunk(folder, task->Names, held + 1);
        task->Folder.reset();
      }
    }
    if (task) {
      FSpare[held] = std::move(task);
    }
    if (result != TListed::Names) {
      break;
    }
  }
}

std::shared_ptr<TFolderInRead> TFolderScan::Open(TPendingFolder& pending, size_t held) {
  int error = 0;
  for (int waits = 0;; ++waits) {
    std::unique_ptr<TFolder> opened = pending.Base->Folder->OpenBelow(
        pending.Path.substr(pending.Base->Path.size()), pending.Self->Identity, error);
    if (opened) {
      FShared.FolderOpened();
      std::shared_ptr<TFolderInRead> root = RootOf(std::move(pending.Base));
      TWalkShared* shared = &FShared;
      return std::shared_ptr<TFolderInRead>(
          new TFolderInRead{std::move(opened), std::move(pending.Path), std::move(pending.Self),
                            std::move(root)},
          [shared](TFolderInRead* folder) {
            delete folder;
            shared->FolderClosed();
          });
    }
    if (error != EMFILE && error != ENFILE) {
      if (!Vanished(error)) {
        FShared.Offers.CountUnread();
      }
      return nullptr;
    }
    // Out of descriptors: not a folder that may not be read. A thread that holds folders open
    // queues it for later; one that holds none waits until others close theirs, helping with
    // the buffers handed over meanwhile, since each of those holds its folder open, and has the
    // queued folders let go of the parents they hold.
    if (held > 0) {
      std::vector<TPendingFolder> later;
      later.push_back(std::move(pending));
      FShared.Queue.PushAll(later, 0);
      return nullptr;
    }
    if (FShared.Stopping()) {
      return nullptr;
    }
    FShared.Queue.RebaseOnRoot();
    pending.Base = RootOf(std::move(pending.Base));
    if (std::unique_ptr<TChunkTask> chunk = FShared.Queue.TakeChunkNow()) {
      StatChunk(chunk->Folder, chunk->Names, 1);
      waits = 0;
      continue;
    }
    if (FShared.OpenFolders() == 0 && waits >= kDescriptorWaits) {
      FShared.Offers.CountUnread();
      return nullptr;
    }
    std::this_thread::sleep_for(kDescriptorWait);
  }
}

void TFolderScan::StatChunk(const std::shared_ptr<TFolderInRead>& folder, const TNameChunk& names,
                            size_t held) {
  TUnoffered& unoffered = *FUnoffered;
  {
    const std::lock_guard lock(unoffered.Lock);
    unoffered.FolderPath = &folder->Path;
    unoffered.Names = &names;
  }
  std::vector<TPendingFolder> subfolders;
  try {
    StatNames(folder, names, subfolders);
  } catch (...) {
    // Unwinding frees the names and the path the candidates point into: none may be offered.
    const std::lock_guard lock(unoffered.Lock);
    unoffered.Candidates.clear();
    throw;
  }
  const size_t queued = FShared.Queue.PushWhileRoom(subfolders);
  for (size_t at = queued; at < subfolders.size(); ++at) {
    if (held >= FShared.Tuning.MostDepth || FShared.Stopping()) {
      FShared.Queue.PushAll(subfolders, at);
      break;
    }
    ScanFolder(std::move(subfolders[at]), held);
  }
}

// Stats each of `names`, counts and records the files, collects the subfolders, and offers.
void TFolderScan::StatNames(const std::shared_ptr<TFolderInRead>& folder, const TNameChunk& names,
                            std::vector<TPendingFolder>& subfolders) {
  TUnoffered& unoffered = *FUnoffered;
  const int64_t floor = FShared.Offers.Floor();
  // Subfolders queued for later hold this folder open while few are, to be opened from it.
  const std::shared_ptr<TFolderInRead>& base =
      FShared.OpenFolders() < static_cast<int>(FShared.Tuning.MostOpenForQueue) || !folder->Root
          ? folder
          : folder->Root;
  bool unread = false;
  TDirEntry entry;
  for (size_t at = 0; at < names.Size(); ++at) {
    if (at % kStopCheckEntries == kStopCheckEntries - 1 && FShared.Stopping()) {
      break;
    }
    if (at % kSampleEntries == kSampleEntries - 1) {
      SampleBlockedTime();
    }
    ++FEntriesDone;
    const char* name = names.Name(at);
    entry.Name = name;
    if (const int error = folder->Folder->Stat(name, entry); error != 0) {
      unread |= error != ENOENT;
      continue;
    }
    switch (ClassifyEntry(entry.Name, entry.IsFolder, entry.Device, FShared.RootDevice)) {
      case TEntryKind::PassOver:
        break;
      case TEntryKind::File: {
        if (IsMountPoint(*folder, entry)) {
          break;
        }
        const int64_t size = FShared.OnDisk ? entry.Blocks * 512 : entry.Size;
        if (size < floor) {
          unoffered.Files.fetch_add(1, std::memory_order_relaxed);
          break;
        }
        // Counted with its candidate, so that the closing thread never counts one it cannot rank.
        const std::lock_guard lock(unoffered.Lock);
        unoffered.Candidates.push_back({size, entry.MTime, at, FactsOf(entry)});
        unoffered.Files.fetch_add(1, std::memory_order_relaxed);
        break;
      }
      case TEntryKind::Folder: {
        if (IsMountPoint(*folder, entry) ||
            InAncestry(folder->Self.get(), {entry.Device, entry.Inode})) {
          break;
        }
        std::string path = folder->Path;
        path.append(entry.Name) += kFolderSeparator;
        subfolders.push_back({std::move(path),
                              std::make_shared<const TAncestry>(
                                  TAncestry{{entry.Device, entry.Inode}, folder->Self}),
                              base});
        // Where each stat waits long (a network drive), an idle worker should not wait for the
        // rest of the buffer to be stat'ed before it gets a folder.
        if (FShared.Queue.HasIdleWorkers()) {
          PushNow(subfolders);
        }
        break;
      }
    }
  }
  if (unread) {
    CountUnread(*folder);
  }
  const std::lock_guard lock(unoffered.Lock);
  OfferMet(unoffered);
}

// Its lock held by the caller. From HoldBackFrom files ranked on, the worker dates its candidates
// and builds their keys itself, in the list's memory while the list has room, so that the list's
// lock is held for little more than moving keys in; it holds them while another worker has the
// list, up to a bound.
void TFolderScan::OfferMet(TUnoffered& unoffered) {
  if (static_cast<size_t>(FShared.MaxFiles) < FShared.Tuning.HoldBackFrom) {
    FShared.Offers.Offer(unoffered, true);
    return;
  }
  const int64_t floor = FShared.Offers.Floor();
  std::pmr::memory_resource* memory = &unoffered.KeyMemory;
  if (floor == INT64_MIN && unoffered.FillingMemory) {
    memory = unoffered.FillingMemory.get();
  }
  for (const TCandidate& candidate : unoffered.Candidates) {
    if (candidate.Size < floor) {
      continue;
    }
    unoffered.Keys.push_back(TEntryKey::Build(
        candidate.Size, candidate.MTime, FDates.Format(candidate.MTime), *unoffered.FolderPath,
        unoffered.Names->Name(candidate.Name), memory, candidate.Facts));
    unoffered.KeyBytes += sizeof(TEntryKey) + unoffered.Keys.back().Tail().size();
  }
  unoffered.Candidates.clear();
  const bool wait = unoffered.Keys.size() > kMostHeldKeys || unoffered.KeyBytes > kMostHeldKeyBytes;
  FShared.Offers.Offer(unoffered, wait);
}

// At the end of a task; keys still held when the list is taken wait for a later offer, or for
// the thread that closes the walk.
void TFolderScan::OfferHeldKeys() {
  const std::lock_guard lock(FUnoffered->Lock);
  if (!FUnoffered->Keys.empty() || FUnoffered->Files.load(std::memory_order_relaxed) > 0) {
    FShared.Offers.Offer(*FUnoffered,
                         static_cast<size_t>(FShared.MaxFiles) < FShared.Tuning.HoldBackFrom);
  }
}

// An entry on which any filesystem is mounted, the root's own or another, is passed over, a
// folder or not; where the kernel does not mark mount roots, the mount table tells.
bool TFolderScan::IsMountPoint(const TFolderInRead& parent, const TDirEntry& entry) {
  return entry.MountRootKnown ? entry.IsMountRoot : FShared.InMountTable(parent.Path, entry.Name);
}

void TFolderScan::CountUnread(TFolderInRead& folder) {
  if (!folder.Unread.exchange(true)) {
    FShared.Offers.CountUnread();
  }
}

// Queues the last of `subfolders` at once if there is room.
void TFolderScan::PushNow(std::vector<TPendingFolder>& subfolders) {
  std::vector<TPendingFolder> now;
  now.push_back(std::move(subfolders.back()));
  subfolders.pop_back();
  if (FShared.Queue.PushWhileRoom(now) == 0) {
    subfolders.push_back(std::move(now.back()));
  }
}

std::unique_ptr<TChunkTask> TFolderScan::TakeSpare(size_t held) {
  if (FSpare.size() <= held) {
    FSpare.resize(held + 1);
  }
  if (!FSpare[held]) {
    return std::make_unique<TChunkTask>();
  }
  return std::move(FSpare[held]);
}

// Time blocked is what a worker spent neither on a processor, nor waiting for one, nor idle for
// want of work: waiting for the disk, mostly.
void TFolderScan::SampleBlockedTime() {
  if (!FShared.GrowthWatched()) {
    return;
  }
  const int64_t now = MonotonicNanos();
  if (now - FSampledAt < kBlockedSampleNanos) {
    return;
  }
  const TThreadTimes times = CallingThreadTimes();
  const int64_t busy = times.OnCpuNanos + times.RunnableNanos;
  const int64_t blocked =
      (now - FSampledAt) - (busy - FBusyNanosAtSample) - (FIdleNanos - FIdleAtSample);
  if (busy > 0 && blocked > 0) {
    FShared.AddBlockedNanos(blocked);
  }
  FShared.AddIdleNanos(FIdleNanos - FIdleAtSample);
  FShared.AddEntriesDone(FEntriesDone);
  FEntriesDone = 0;
  FSampledAt = now;
  FBusyNanosAtSample = busy;
  FIdleAtSample = FIdleNanos;
}

}  // namespace quarrow
