#pragma once

// The walk on one page.
//
// Threads. The thread that calls TWalk::Run watches: every 20 ms it looks at the stop flag, about
// twenty times a second it shows progress, and while the workers spend most of their time blocked
// in the kernel it starts more of them, up to MostWorkers, by the rule of TWorkerGrowth, from what
// the workers add up in TWalkShared (TFolderScan::SampleBlockedTime). The workers
// (TFolderScan::Work) do the walk. Where not one worker thread can be started, the calling thread
// walks itself and looks at the stop flag between buffers of names (TFolderScan::Tick).
//
// Shared state. TWalkShared, held by shared_ptr by the TWalk and by every worker, holds two parts,
// each with its own lock:
// - the work queue (TWorkQueue, its lock FMutex): folders waiting to be read, taken last in first
//   out, and buffers of names (chunks) of a large folder waiting to be stat'ed, taken first in
//   first out and before any folder; the count of workers busy with a task, of workers idle, and
//   of worker threads not yet out of their loop; the done mark and the stop mark;
// - the offer box (TOfferBox, its lock FOfferMutex): the front end's run state, and each worker's
//   TUnoffered, the files it met and has not offered yet.
// Besides these it holds atomic counters and marks read without a lock (names listed; time blocked,
// time idle and entries done, for the growth; workers to retire; whether growth is still watched;
// folders open; memory run out), the mount table read once, the bin folders, and the folder shown
// on the progress line (under a lock of its own).
//
// What is walked. The walk stays on the mount of its root: an entry on which anything is mounted
// (another filesystem, or a bind mount of the same one), a folder or a file, is passed over. The
// kernel tells it by the mount the entry's lookup reaches (statx's mount id, else its mount-root
// mark); where it tells neither (kernels before 5.8), the mount table does. A file's device number
// decides nothing: an overlay (a container's root, a live system's) gives its files the device
// numbers of the layers they lie in, and all of them are walked. A folder of another device than
// the root's that no mount shows is a btrfs (or bcachefs) subvolume, and every snapshot is one: it
// is passed over, as find -xdev and du -x pass it over, since a snapshot lists each file of its
// origin again, at full size, and deleting it there frees nothing while the origin holds its
// blocks; a subvolume is listed by a run of its own, with its folder as the root. The folders the
// folder source names as bins (the desktop's trash folders of the user who runs the walk: the home
// trash, and .Trash/$uid and .Trash-$uid at the top of the root's drive) are passed over as the
// names RECYCLED and $RECYCLE are, known by their identity, whatever path leads to them.
//
// The root is opened once, when the walk is made; its identity and device are the open folder's.
// Every other folder is opened relative to an open folder above it, so opening costs the same at
// any depth: a queued folder holds its parent open while the walk holds fewer than
// MostOpenForQueue folders open, and is opened from the root (by its path below it) otherwise,
// or once a worker short of descriptors had the queue let go of the parents (RebaseOnRoot). Every
// folder in read holds the root open.
//
// A task's life. Take waits for a chunk or a folder and counts the worker busy. A folder is
// opened (if it is still the folder its parent listed) and read buffer by buffer into a spare
// chunk of the worker's, one per level it holds; once a folder has shown more than SplitFrom
// names its further buffers are handed to the chunk queue while it has room (never when the
// walk starts with one worker), and stat'ed by the reader otherwise. Stat'ing a chunk counts each
// file, records the candidates that may enter the list in the worker's TUnoffered, and collects the
// subfolders; it then offers what it recorded (or, with a large N and the list taken by another
// worker, builds the keys and holds them back), queues the subfolders while the queue has room and
// walks the rest at once, depth first, down to MostDepth levels, below which they are queued all
// the same. A chunk holds its folder open through a shared_ptr; the last chunk done closes it. When
// the task is over the worker offers what it held back and gives the task back with Finish. The
// walk is done when nothing is queued and no worker is busy (why that is for good:
// TWorkQueue::Take).
//
// Locks and their order. The queue's lock is taken alone. A TUnoffered's Lock is taken before
// FOfferMutex, and FOfferMutex before the run state's list lock (inside TRunState::OfferUnderLock);
// the shown folder's lock is taken alone. No lock is held while a folder is read or stat'ed,
// except a worker's own TUnoffered Lock while it records one candidate. The locks are plain
// std::mutex: a mutex that spins before it sleeps measured no faster (1 M files, 15 workers,
// medians of 5: 0.63 against 0.65 s at N = 100, 1.64 against 1.57 s at N = 1,000,000).
//
// The stop. The front end sets its flag (Tag) from any thread (set when Run begins, no worker
// starts). The watching thread sees it within 20 ms (a walking caller before its next buffer of
// names) and closes the walk: Stop sets the queue's stop mark and wakes every waiting thread; the
// workers see the mark in Take, between buffers, every 64 entries they stat and while they wait
// for a descriptor. CloseState then offers
// what each worker met and has not offered (taking each TUnoffered's Lock: a worker blocked in the
// kernel does not hold it) and lets go of the run state; from then on no worker touches it. Just
// before, the queue is emptied (and takes nothing more from then on), so that the folders and
// chunks no worker holds go with their descriptors and buffers when the run returns. The walk
// waits 50 ms for its workers to leave their loops: if all did, every thread is joined, else
// every thread is detached. A complete walk goes the same way, its workers already out.
//
// A detached worker still holds the shared state (the folder source and the emptied queue), its
// own TUnoffered and spare chunks, the chunk it stats, the folders it holds open and the root
// they hold; the last thread to let go frees them.
//
// Exceptions. Running out of memory in a worker (or the walking caller) is caught in
// TFolderScan::Work, which stops the walk; Run throws std::bad_alloc to its caller once the walk
// is closed. A chunk being stat'ed when it happens drops the candidates it recorded, whose names
// go with the chunk as the stack unwinds. A thread that cannot be started means fewer workers.
// Nothing else in the walk throws.
//
// Implied facts kept here:
// - TWorkQueue::TakeChunkNow does not count its chunk busy; its one caller holds a task from Take,
//   which keeps the walk from being done meanwhile.
// - A TFolderInRead's deleter counts its folder closed in TWalkShared; the shared state empties
//   the queue before its counters go, so the order of its members does not matter.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/FolderSource.h"
#include "engine/LargeFolder.h"
#include "engine/RunFilters.h"
#include "engine/RunObserver.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"
#include "engine/WalkShared.h"
#include "engine/WalkTuning.h"
#include "engine/WorkQueue.h"
#include "engine/WorkerGrowth.h"

namespace quarrow {

// One run's walk of every folder below a root, on worker threads, counting files into the run
// state and offering them to its ranked list; watched by the thread that calls Run. After Run has
// returned no worker touches the run state; what a stop leaves is told under "The stop" above.
// Where no thread can be started, the walk runs on the calling thread.
class TWalk {
 public:
  // `maxFiles`: the N that the run state's list was reset for; `options`: how to walk (the disk
  // where their Source is null).
  // `mostFolders`: how many of the largest folders to rank; 0 adds up no folder totals.
  TWalk(TRunState& state, const std::string& rootPath, int32_t maxFiles,
        const TScanOptions& options, const TRunFilters& filters = {}, size_t mostFolders = 0);
  ~TWalk();
  TWalk(const TWalk&) = delete;
  TWalk& operator=(const TWalk&) = delete;

  // Walks until the walk is complete or `stop` is set, calling `progress` about twenty times a
  // second meanwhile; returns whether `stop` cut it short. Throws std::bad_alloc when memory ran
  // out during the walk.
  bool Run(const std::atomic<int32_t>& stop,
           const std::function<void(const TScanProgress&)>& progress, uint64_t expectedEntries);
  // 0 once the root was opened; else the errno that kept it from being read.
  int RootError() const { return FRootError; }
  // Worker threads started so far, and those of them asked to end as they were of no help.
  size_t WorkerCount() const { return FThreads.size(); }
  size_t RetiredCount() const { return FRetired; }
  // Buffers of names a reader handed to other workers.
  uint64_t ChunksHandedOver() const { return FShared->Queue.ChunksHandedOver(); }
  // The most folders that waited in the queue at once.
  size_t MostFoldersQueued() const { return FShared->Queue.MostFoldersQueued(); }
  // The most buffers of names that waited to be stat'ed at once.
  size_t MostChunksQueued() const { return FShared->Queue.MostChunksQueued(); }
  // The largest folders, largest first, once Run has returned: after a stop, those done before
  // it.
  std::vector<TLargeFolder> Folders() const;

 private:
  void StartWorkers(size_t count);
  void GrowIfWaitingForDisk(int64_t now);
  void Close();

  const std::shared_ptr<TWalkShared> FShared;
  const unsigned FWorkers;      // at the start
  const unsigned FMostWorkers;  // while they wait for the disk
  std::vector<std::thread> FThreads;
  bool FClosed = false;
  int FRootError = 0;
  TWorkerGrowth FGrowth{1, 0};  // made again when Run starts the workers
  size_t FRetired = 0;          // workers asked to end; their threads stay in FThreads to be joined
};

}  // namespace quarrow
