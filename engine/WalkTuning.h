#pragma once

#include <cstddef>

namespace quarrow {

// The walk's tuning constants; tests choose small ones to make each path happen.
struct TWalkTuning {
  // Names a folder must have shown before its further buffers of names are handed to other
  // workers. Lower: a large folder is shared sooner, and middling ones pay for the hand-over;
  // higher: a large folder is read by one thread for longer.
  size_t SplitFrom = 4096;
  // Buffers of names handed over and not yet taken, per worker. Higher: more memory held in
  // names and open folders; lower: helpers may wait while the reader lists.
  size_t ChunksPerWorker = 2;
  // Folders waiting to be read before a worker walks a subfolder at once instead of queueing
  // it. Higher: more memory in waiting paths, more work to share; lower: less to share.
  size_t MostPending = 4096;
  // Folders open at once below which a folder queued for later holds its parent open, to be
  // opened from it in one step; from it on a queued folder is opened from the root by its path
  // below it, at a cost that grows with its depth. Higher: more descriptors held; lower: a deep
  // tree costs more.
  size_t MostOpenForQueue = 256;
  // How deep a worker walks subfolders at once while the queue is full; deeper ones are queued
  // all the same. Each level holds a folder open and a buffer of names.
  size_t MostDepth = 8;
  // Files ranked from which a worker that finds the ranked list taken builds its keys and holds
  // them back instead of waiting. Below it the list's work is short, and a date cache per worker
  // would cost more memory than the wait costs time.
  size_t HoldBackFrom = 10'000;
};

}  // namespace quarrow
