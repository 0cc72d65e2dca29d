#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/EntryKey.h"
#include "platform/DateText.h"
#include "platform/HugePages.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The largest files met so far, at most MaxFiles of them. Until the list first fills up, keys are
// only appended (nothing is evicted, so a duplicate can wait); then it is sorted once, duplicates
// dropped, and from there on it is a heap with the smallest key first, with a hash of its keys
// made at the first file that needs it, so that admitting a file and evicting the smallest take
// O(log N). It is put in key order when read. Long lists are sorted on several cores.
class TFileList {
 public:
  using TEntries = std::vector<TEntryKey>;

  // The locale dates the admitted files; it must outlive the list.
  explicit TFileList(const TLocaleSettings& locale) : FLocale(&locale), FDates(locale) {}

  // Empties the list and sets how many files it may hold; below 1 it ranks nothing.
  void Reset(int32_t maxFiles);

  // The admission rule: a file smaller than the smallest entry of a full list is rejected at the
  // cost of two comparisons, before any text is built; one as large as it enters only if its key
  // sorts after the smallest key, so that the list holds the greatest keys whatever order the
  // files come in. An admitted key is added, the smallest entry making room for it when the list
  // is full. A key already present changes nothing.
  // The facts enter with the key, unread by the order.
  void Offer(int64_t size, int64_t mtime, std::string_view folderPath, std::string_view name,
             const TEntryFacts& facts = {}) {
    if (WouldAdmit(size)) {
      Admit(size, mtime, folderPath, name, facts);
    }
  }
  // Offer for a key built by the caller, its date formatted with this list's locale: the walk's
  // workers build keys on their own threads, leaving only this step under the list's lock. An
  // admitted key is copied into the list's own memory, unless it lies in memory from
  // NewFillingMemory (`filling`) and the list is still filling: then it enters as it is.
  void OfferKey(TEntryKey&& key, bool filling);
  // Memory for the keys one of the walk's workers builds while the list fills, so that they
  // enter without a copy. The worker shares it, so that one left behind by a stopped run still
  // finds it; the list lets go of it when reset.
  std::shared_ptr<std::pmr::memory_resource> NewFillingMemory();
  // False when a file of `size` would be rejected at once.
  bool WouldAdmit(int64_t size) const { return size >= FMinSize || FEntries.size() < FMaxFiles; }
  // The smallest size Offer may still admit: INT64_MIN while there is room, INT64_MAX when the
  // list ranks nothing.
  int64_t AdmissionFloor() const {
    if (FMaxFiles == 0) {
      return INT64_MAX;
    }
    return FEntries.size() < FMaxFiles ? INT64_MIN : FMinSize;
  }
  // Makes this list a read-only copy of `other`'s entries, in order, and of its MaxFiles.
  void CopyFrom(const TFileList& other);
  // Makes this list a read-only copy of the `most` greatest entries of `other` without putting
  // `other` in order: a pass over its sizes and a copy of the keys chosen, so a list of millions
  // is held up for milliseconds, not for a sort.
  void CopyLargestFrom(const TFileList& other, size_t most);

  // Takes the entry of this exact path and size out of the list (its file was moved away), so that
  // no later read lists it; the list then holds one file fewer than it may. Sorts the list first.
  // Returns whether there was such an entry.
  bool Remove(std::string_view path, int64_t size);

  int32_t MaxFiles() const { return static_cast<int32_t>(FMaxFiles); }
  // The size of the smallest entry; 0 while the list is empty.
  int64_t MinSize() const { return FMinSize; }
  // How many entries Entries() holds; like it, may sort the list first.
  size_t Count() const { return Entries().size(); }
  // In key order, smallest first; read with rbegin()/rend() for largest first. The first read
  // after a change sorts the list, in O(N log N); what it returns stays valid and in order until
  // the next Offer or Reset.
  const TEntries& Entries() const;

 private:
  // A key by its content; the text lies in the block of a key held in FEntries.
  struct TKeyView {
    int64_t Size;
    std::string_view Tail;
    size_t Hash;
    bool operator==(const TKeyView& other) const {
      return Hash == other.Hash && Size == other.Size && Tail == other.Tail;
    }
  };
  struct TKeyViewHash {
    size_t operator()(const TKeyView& key) const noexcept { return key.Hash; }
  };

  static TKeyView View(const TEntryKey& key) {
    return {key.Size(), key.Tail(),
            std::hash<std::string_view>()(key.Tail()) ^ static_cast<size_t>(key.Size())};
  }
  void MakeKeys();
  void Admit(int64_t size, int64_t mtime, std::string_view folderPath, std::string_view name,
             const TEntryFacts& facts);
  // Whether a key that passed WouldAdmit enters, before it is built or copied.
  bool Enters(const TEntryKey& key) const {
    return FFilling || FEntries.size() < FMaxFiles || FEntries.front() < key;
  }
  void Append(TEntryKey key);
  void Rank(TEntryKey key);
  // Sorts the list and drops its duplicates.
  void PutInOrder() const;

  const TLocaleSettings* FLocale;
  TDateTexts FDates;
  // The blocks of the keys: packed while nothing is evicted, so at most MaxFiles of them; pooled
  // and reused from the first eviction on.
  THugePageMemory FHugePages;
  std::pmr::monotonic_buffer_resource FFillingMemory{&FHugePages};
  std::pmr::unsynchronized_pool_resource FRankingMemory{&FHugePages};
  std::vector<std::shared_ptr<std::pmr::memory_resource>> FWorkerMemory;
  // Appended while FFilling, else a heap with the smallest key first; sorted as well while
  // FSorted; no key twice unless FFilling.
  mutable TEntries FEntries;
  mutable bool FSorted = true;
  bool FFilling = true;
  std::unordered_set<TKeyView, TKeyViewHash> FKeys;  // the keys of FEntries, made when needed
  size_t FMaxFiles = 0;
  int64_t FMinSize = 0;
};

}  // namespace quarrow
