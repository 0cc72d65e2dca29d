#include "engine/FileList.h"

#include <algorithm>
#include <execution>

namespace quarrow {

namespace {

// From this many entries on, sorting is shared among the cores.
constexpr size_t kParallelSort = size_t{1} << 16;

// Room set aside for the entries at once; it costs address space only until the entries come.
constexpr size_t kReservedEntries = size_t{1} << 22;

// The standard heap functions put the greatest first; this order puts the smallest key first.
bool LaterInOrder(const TEntryKey& left, const TEntryKey& right) {
  return right < left;
}

}  // namespace

void TFileList::Reset(int32_t maxFiles) {
  FKeys.clear();
  FEntries = TEntries();
  FFillingMemory.release();
  FRankingMemory.release();
  FDates = TDateTexts(*FLocale);
  FSorted = true;
  FFilling = true;
  FMaxFiles = maxFiles > 0 ? static_cast<size_t>(maxFiles) : 0;
  FMinSize = 0;
  FEntries.reserve(std::min(FMaxFiles, kReservedEntries));
}

const TFileList::TEntries& TFileList::Entries() const {
  if (!FSorted) {
    SortAndDropDuplicates();
  }
  return FEntries;
}

void TFileList::SortAndDropDuplicates() const {
  if (FEntries.size() >= kParallelSort) {
    std::sort(std::execution::par, FEntries.begin(), FEntries.end());
  } else {
    std::sort(FEntries.begin(), FEntries.end());
  }
  FEntries.erase(std::unique(FEntries.begin(), FEntries.end()), FEntries.end());
  FSorted = true;
}

void TFileList::Admit(int64_t size, int64_t mtime, std::string_view folderPath,
                      std::string_view name) {
  if (FMaxFiles == 0) {
    return;
  }
  std::pmr::memory_resource* memory = &FRankingMemory;
  if (FFilling) {
    memory = &FFillingMemory;
  }
  TEntryKey key = TEntryKey::Build(size, FDates.Format(mtime), folderPath, name, memory);
  if (FFilling) {
    Append(std::move(key));
  } else {
    Rank(std::move(key));
  }
}

// While the list fills, nothing is evicted, so a duplicate can wait until the list is sorted:
// that happens once the list seems full, and after that keys are checked as they come.
void TFileList::Append(TEntryKey key) {
  FMinSize = FEntries.empty() ? key.Size() : std::min(FMinSize, key.Size());
  FEntries.push_back(std::move(key));
  FSorted = false;
  if (FEntries.size() >= FMaxFiles) {
    SortAndDropDuplicates();
    FFilling = false;
  }
}

void TFileList::Rank(TEntryKey key) {
  if (FKeys.empty()) {
    for (const TEntryKey& entry : FEntries) {
      FKeys.insert(View(entry));
    }
  }
  // A duplicate leaves the list as it was: nothing is evicted for it.
  if (!FKeys.insert(View(key)).second) {
    return;
  }
  FSorted = false;
  if (FEntries.size() >= FMaxFiles) {
    std::pop_heap(FEntries.begin(), FEntries.end(), LaterInOrder);
    FKeys.erase(View(FEntries.back()));
    FEntries.back() = std::move(key);
  } else {
    FEntries.push_back(std::move(key));
  }
  std::push_heap(FEntries.begin(), FEntries.end(), LaterInOrder);
  FMinSize = FEntries.front().Size();
}

}  // namespace quarrow
