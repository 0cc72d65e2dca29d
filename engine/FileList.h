#pragma once

#include <cstdint>
#include <set>
#include <string_view>

#include "engine/EntryKey.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The largest files met so far, at most MaxFiles of them, kept in key order (smallest first).
// Insertion and eviction are O(log N), so a list of a million entries stays as quick as one of 100.
class TFileList {
 public:
  using TEntries = std::set<TEntryKey>;

  // The locale dates the admitted files; it must outlive the list.
  explicit TFileList(const TLocaleSettings& locale) : FLocale(&locale) {}

  // Empties the list and sets how many files it may hold; below 1 it ranks nothing.
  void Reset(int32_t maxFiles);

  // The admission rule: a file no larger than the smallest entry of a full list is rejected at the
  // cost of two comparisons, before any text is built; otherwise its key is added, the smallest
  // entry making room for it when the list is full. A key already present changes nothing.
  void Offer(int64_t size, int64_t mtime, std::string_view folderPath, std::string_view name) {
    if (size <= FMinSize && FEntries.size() >= FMaxFiles) {
      return;
    }
    Admit(size, mtime, folderPath, name);
  }

  int32_t MaxFiles() const { return static_cast<int32_t>(FMaxFiles); }
  // The size of the smallest entry; 0 while the list is empty.
  int64_t MinSize() const { return FMinSize; }
  size_t Count() const { return FEntries.size(); }
  // Smallest first; read with rbegin()/rend() for largest first.
  const TEntries& Entries() const { return FEntries; }

 private:
  void Admit(int64_t size, int64_t mtime, std::string_view folderPath, std::string_view name);

  const TLocaleSettings* FLocale;
  TEntries FEntries;
  size_t FMaxFiles = 0;
  int64_t FMinSize = 0;
};

}  // namespace quarrow
