/*
 * Lets workers claim requests to end, stop the walk when memory runs out, look entries up in a
 * mount table read once, and renew the folder on the progress line. Counters and marks are
 * atomics; only the shown path needs a lock here.
 */
#include "engine/WalkShared.h"

#include <utility>
#include <vector>

#include "engine/FileList.h"
#include "platform/MountTable.h"
#include "platform/Stopwatch.h"

namespace quarrow {

namespace {

// The progress line names a folder being read; it is renewed at most this often.
constexpr int64_t kShownFolderNanos = 50'000'000;

}  // namespace

TWalkShared::TWalkShared(TRunState& state, std::shared_ptr<TFolderSource> source, int32_t maxFiles,
                         const TWalkTuning& tuning, bool onDisk, size_t chunkLimit)
    : Source(std::move(source)),
      Locale(state.Locale()),
      MaxFiles(maxFiles),
      Tuning(tuning),
      OnDisk(onDisk),
      Queue(tuning.MostPending, chunkLimit),
      Offers(state) {}

bool TWalkShared::TakeRetirement() {
  size_t retiring = FRetiring.load(std::memory_order_relaxed);
  while (retiring > 0) {
    // A failed exchange reloads the count, so two requests end exactly two workers and the count
    // never wraps below 0.
    if (FRetiring.compare_exchange_weak(retiring, retiring - 1, std::memory_order_relaxed)) {
      return true;
    }
  }
  return false;
}

void TWalkShared::RunOutOfMemory() {
  // Marked before the stop, so that a caller woken by it finds the mark.
  FOutOfMemory = true;
  Stop();
}

bool TWalkShared::InMountTable(const std::string& folderPath, std::string_view name) {
  std::call_once(FMountsRead, [&] {
    for (TMount& mount : ReadMountTable()) {
      FMountPoints.insert(std::move(mount.MountPoint));
    }
  });
  std::string path = folderPath;
  // No separator is added: folderPath must bring its own trailing slash.
  path += name;
  return FMountPoints.contains(path);
}

void TWalkShared::ShowFolder(const std::string& path) {
  const int64_t now = MonotonicNanos();
  int64_t shownAt = FShownAt.load(std::memory_order_relaxed);
  // Of several workers arriving together, one wins the exchange; the others return without
  // locking.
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
