#include "engine/FileList.h"

#include <algorithm>

namespace quarrow {

namespace {

// The standard heap functions put the greatest first; this order puts the smallest key first.
bool LaterInOrder(const TEntryKey& left, const TEntryKey& right) {
  return right < left;
}

}  // namespace

void TFileList::Reset(int32_t maxFiles) {
  FKeys.clear();
  FEntries = TEntries();
  FKeyMemory.release();
  FDates = TDateTexts(*FLocale);
  FSorted = true;
  FFilling = true;
  FMaxFiles = maxFiles > 0 ? static_cast<size_t>(maxFiles) : 0;
  FMinSize = 0;
}

const TFileList::TEntries& TFileList::Entries() const {
  if (!FSorted) {
    SortAndDropDuplicates();
  }
  return FEntries;
}

void TFileList::SortAndDropDuplicates() const {
  std::sort(FEntries.begin(), FEntries.end());
  FEntries.erase(std::unique(FEntries.begin(), FEntries.end()), FEntries.end());
  FSorted = true;
}

void TFileList::Admit(int64_t size, int64_t mtime, std::string_view folderPath,
                      std::string_view name) {
  if (FMaxFiles == 0) {
    return;
  }
  TEntryKey key = TEntryKey::Build(size, FDates.Format(mtime), folderPath, name, &FKeyMemory);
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
