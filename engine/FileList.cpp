#include "engine/FileList.h"

#include <algorithm>

#include "engine/OnCores.h"

namespace quarrow {

namespace {

// A list is sorted in parts of at least this many entries, each part on a core of its own, and
// the sorted parts then merged pairwise.
constexpr size_t kSortPart = size_t{1} << 15;

// Room set aside for the entries at once; it costs address space only until the entries come.
constexpr size_t kReservedEntries = size_t{1} << 22;

// The standard heap functions put the greatest first; this order puts the smallest key first.
bool LaterInOrder(const TEntryKey& left, const TEntryKey& right) {
  return right < left;
}

void SortOnCores(TFileList::TEntries& entries) {
  const size_t parts = std::clamp<size_t>(entries.size() / kSortPart, 1, AvailableCores());
  std::vector<TFileList::TEntries::iterator> bounds;
  for (size_t part = 0; part <= parts; ++part) {
    bounds.push_back(entries.begin() + static_cast<std::ptrdiff_t>(entries.size() * part / parts));
  }
  ForEachOnCores(parts, [&](size_t part) { std::sort(bounds[part], bounds[part + 1]); });
  for (size_t width = 1; width < parts; width *= 2) {
    ForEachOnCores((parts + 2 * width - 1) / (2 * width), [&](size_t merge) {
      const size_t first = merge * 2 * width;
      std::inplace_merge(bounds[first], bounds[std::min(first + width, parts)],
                         bounds[std::min(first + 2 * width, parts)]);
    });
  }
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
  SortOnCores(FEntries);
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
