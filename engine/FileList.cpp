#include "engine/FileList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <type_traits>
#include <utility>

#include "engine/OnCores.h"
#include "platform/Cores.h"

namespace quarrow {

namespace {

// A list is sorted in buckets of about this many entries or more, sorted on several cores at once.
constexpr size_t kSortBucket = size_t{1} << 15;
// Buckets of one range of keys sort at unequal speeds: a few per core keep every core busy.
constexpr size_t kBucketsPerCore = 4;

// Room set aside for the entries at once; it costs address space only until the entries come.
constexpr size_t kReservedEntries = size_t{1} << 22;

// The standard heap functions put the greatest first; this order puts the smallest key first.
bool LaterInOrder(const TEntryKey& left, const TEntryKey& right) {
  return right < left;
}

// Room for the keys of a list while it is put in order, each bucket in a stretch of its own. The
// caller ends every key put here: on several cores, as it empties the room.
class TKeyRoom {
 public:
  explicit TKeyRoom(size_t count)
      : FKeys(std::allocator<TEntryKey>().allocate(count)), FCount(count) {}
  TKeyRoom(const TKeyRoom&) = delete;
  TKeyRoom& operator=(const TKeyRoom&) = delete;
  ~TKeyRoom() { std::allocator<TEntryKey>().deallocate(FKeys, FCount); }
  void Fill(size_t at, TEntryKey&& key) { std::construct_at(FKeys + at, std::move(key)); }
  TEntryKey* At(size_t at) { return FKeys + at; }

 private:
  TEntryKey* FKeys;
  size_t FCount;
};

void SortAndDropDuplicatesOnOneCore(TFileList::TEntries& entries) {
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
}

// Where a key's bucket begins: the size and the folded start, by which keys are ordered first.
using TLead = std::pair<int64_t, uint64_t>;

TLead LeadOf(const TEntryKey& key) {
  return {key.Size(), key.FoldedStart()};
}

// Sorts on several cores with no merging: the keys are dealt into buckets by ranges of their
// size and folded start, bounded by those of a sample so that the buckets come out about even,
// and each bucket is sorted and rid of its duplicates on a core of its own. Equal keys go to one
// bucket, and the buckets one after another are the whole list in order.
void SortAndDropDuplicates(TFileList::TEntries& entries) {
  const size_t buckets =
      std::clamp<size_t>(entries.size() / kSortBucket, 1,
                         std::min<size_t>(kBucketsPerCore * AvailableCores(), UINT8_MAX + 1));
  if (buckets == 1) {
    SortAndDropDuplicatesOnOneCore(entries);
    return;
  }
  std::vector<TLead> sample;
  for (size_t at = 0; at < entries.size(); at += entries.size() / (buckets * 64)) {
    sample.push_back(LeadOf(entries[at]));
  }
  std::sort(sample.begin(), sample.end());
  std::vector<TLead> bounds;  // the greatest lead of each bucket but the last
  for (size_t bucket = 1; bucket < buckets; ++bucket) {
    bounds.push_back(sample[bucket * sample.size() / buckets]);
  }
  // The list is cut into as many parts as there are buckets; each part counts its keys of each
  // bucket, then deals them to their places.
  const auto partStart = [&](size_t part) { return entries.size() * part / buckets; };
  std::vector<uint8_t> bucketOf(entries.size());
  std::vector<std::vector<size_t>> places(buckets, std::vector<size_t>(buckets, 0));
  ForEachOnCores(buckets, [&](size_t part) {
    for (size_t at = partStart(part); at < partStart(part + 1); ++at) {
      const auto bucket = static_cast<uint8_t>(
          std::lower_bound(bounds.begin(), bounds.end(), LeadOf(entries[at])) - bounds.begin());
      bucketOf[at] = bucket;
      ++places[part][bucket];
    }
  });
  std::vector<size_t> starts(buckets + 1, 0);
  for (size_t bucket = 0; bucket < buckets; ++bucket) {
    starts[bucket + 1] = starts[bucket];
    for (std::vector<size_t>& partPlaces : places) {
      const size_t count = partPlaces[bucket];
      partPlaces[bucket] = starts[bucket + 1];
      starts[bucket + 1] += count;
    }
  }
  TKeyRoom dealt(entries.size());
  ForEachOnCores(buckets, [&](size_t part) {
    for (size_t at = partStart(part); at < partStart(part + 1); ++at) {
      dealt.Fill(places[part][bucketOf[at]]++, std::move(entries[at]));
    }
  });
  // Each bucket is sorted where it was dealt; its distinct keys are then moved back in order, and
  // the duplicates end where they were dealt.
  std::vector<size_t> kept(buckets + 1, 0);
  ForEachOnCores(buckets, [&](size_t bucket) {
    TEntryKey* const first = dealt.At(starts[bucket]);
    TEntryKey* const last = dealt.At(starts[bucket + 1]);
    std::sort(first, last);
    kept[bucket + 1] = static_cast<size_t>(std::unique(first, last) - first);
  });
  std::partial_sum(kept.begin(), kept.end(), kept.begin());
  ForEachOnCores(buckets, [&](size_t bucket) {
    std::move(dealt.At(starts[bucket]), dealt.At(starts[bucket] + kept[bucket + 1] - kept[bucket]),
              entries.begin() + static_cast<std::ptrdiff_t>(kept[bucket]));
    std::destroy(dealt.At(starts[bucket]), dealt.At(starts[bucket + 1]));
  });
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept[buckets]), entries.end());
}

// Room for the keys of one worker's filling memory at first; it grows by half each time. Not in
// huge pages: a worker's last block would hold up to 2 MB it never uses.
constexpr size_t kWorkerMemoryStart = size_t{1} << 18;

bool KeyOrder(const TEntryKey* left, const TEntryKey* right) {
  return *left < *right;
}

// The `most` greatest of `entries` (all when there are no more), in no order: every key larger
// than the most-th greatest size, and of the keys of that size the greatest in key order.
std::vector<const TEntryKey*> Greatest(const TFileList::TEntries& entries, size_t most) {
  std::vector<const TEntryKey*> chosen;
  if (entries.size() <= most) {
    chosen.reserve(entries.size());
    for (const TEntryKey& key : entries) {
      chosen.push_back(&key);
    }
    return chosen;
  }
  if (most == 0) {
    return chosen;
  }
  std::vector<int64_t> sizes;
  sizes.reserve(entries.size());
  for (const TEntryKey& key : entries) {
    sizes.push_back(key.Size());
  }
  const auto cut = sizes.begin() + static_cast<std::ptrdiff_t>(entries.size() - most);
  std::nth_element(sizes.begin(), cut, sizes.end());
  const int64_t least = *cut;
  std::vector<const TEntryKey*> ofLeast;
  for (const TEntryKey& key : entries) {
    if (key.Size() > least) {
      chosen.push_back(&key);
    } else if (key.Size() == least) {
      ofLeast.push_back(&key);
    }
  }
  const auto kept = ofLeast.end() - static_cast<std::ptrdiff_t>(most - chosen.size());
  std::nth_element(ofLeast.begin(), kept, ofLeast.end(), KeyOrder);
  chosen.insert(chosen.end(), kept, ofLeast.end());
  return chosen;
}

// Orders keys against a bare size, for finding the keys of one size in a sorted list.
struct TSizeOrder {
  bool operator()(const TEntryKey& key, int64_t size) const { return key.Size() < size; }
  bool operator()(int64_t size, const TEntryKey& key) const { return size < key.Size(); }
};

}  // namespace

void TFileList::Reset(int32_t maxFiles) {
  FKeys.clear();
  FEntries = TEntries();
  FFillingMemory.release();
  FRankingMemory.release();
  FWorkerMemory.clear();
  FDates = TDateTexts(*FLocale);
  FSorted = true;
  FFilling = true;
  FMaxFiles = maxFiles > 0 ? static_cast<size_t>(maxFiles) : 0;
  FMinSize = 0;
  FEntries.reserve(std::min(FMaxFiles, kReservedEntries));
  AdviseHugePages(FEntries.data(), FEntries.capacity() * sizeof(TEntryKey));
}

void TFileList::CopyFrom(const TFileList& other) {
  Reset(other.MaxFiles());
  for (const TEntryKey& key : other.Entries()) {
    FEntries.push_back(TEntryKey::Build(key.Size(), key.Mtime(), key.DateField(), key.Path(), {},
                                        &FFillingMemory, key.Facts()));
  }
  FMinSize = other.MinSize();
}

void TFileList::CopyLargestFrom(const TFileList& other, size_t most) {
  Reset(static_cast<int32_t>(std::min<size_t>(other.FMaxFiles, most)));
  // While a list fills it may hold a key twice: then more are chosen, until `most` are distinct.
  std::vector<const TEntryKey*> chosen;
  for (size_t wanted = most;;) {
    chosen = Greatest(other.FEntries, wanted);
    std::sort(chosen.begin(), chosen.end(), KeyOrder);
    chosen.erase(
        std::unique(chosen.begin(), chosen.end(),
                    [](const TEntryKey* left, const TEntryKey* right) { return *left == *right; }),
        chosen.end());
    if (chosen.size() >= most || wanted >= other.FEntries.size()) {
      break;
    }
    wanted += most - chosen.size();
  }
  const auto first = chosen.end() - static_cast<std::ptrdiff_t>(std::min(most, chosen.size()));
  for (auto key = first; key != chosen.end(); ++key) {
    FEntries.push_back(TEntryKey::Build((*key)->Size(), (*key)->Mtime(), (*key)->DateField(),
                                        (*key)->Path(), {}, &FFillingMemory, (*key)->Facts()));
  }
  FMinSize = FEntries.empty() ? 0 : FEntries.front().Size();
}

const TFileList::TEntries& TFileList::Entries() const {
  if (!FSorted) {
    PutInOrder();
  }
  return FEntries;
}

void TFileList::PutInOrder() const {
  SortAndDropDuplicates(FEntries);
  FSorted = true;
}

// A sorted list is a heap with the smallest key first as well, so taking out any entry keeps it
// fit for both the filling and the ranking that may follow.
bool TFileList::Remove(std::string_view path, int64_t size) {
  Entries();
  const auto sized = std::equal_range(FEntries.begin(), FEntries.end(), size, TSizeOrder());
  const auto entry = std::find_if(sized.first, sized.second,
                                  [path](const TEntryKey& key) { return key.Path() == path; });
  if (entry == sized.second) {
    return false;
  }
  if (!FKeys.empty()) {
    FKeys.erase(View(*entry));
  }
  FEntries.erase(entry);
  FMinSize = FEntries.empty() ? 0 : FEntries.front().Size();
  return true;
}

void TFileList::Admit(int64_t size, int64_t mtime, std::string_view folderPath,
                      std::string_view name, const TEntryFacts& facts) {
  if (FMaxFiles == 0) {
    return;
  }
  std::pmr::memory_resource* memory = &FRankingMemory;
  if (FFilling) {
    memory = &FFillingMemory;
  }
  TEntryKey key =
      TEntryKey::Build(size, mtime, FDates.Format(mtime), folderPath, name, memory, facts);
  if (FFilling) {
    Append(std::move(key));
  } else {
    Rank(std::move(key));
  }
}

void TFileList::OfferKey(TEntryKey&& key, bool filling) {
  if (FMaxFiles == 0 || !WouldAdmit(key.Size()) || !Enters(key)) {
    return;
  }
  if (FFilling && filling) {
    Append(std::move(key));
    return;
  }
  std::pmr::memory_resource* memory = &FRankingMemory;
  if (FFilling) {
    memory = &FFillingMemory;
  }
  TEntryKey copy = TEntryKey::Build(key.Size(), key.Mtime(), key.DateField(), key.Path(), {},
                                    memory, key.Facts());
  if (FFilling) {
    Append(std::move(copy));
  } else {
    Rank(std::move(copy));
  }
}

std::shared_ptr<std::pmr::memory_resource> TFileList::NewFillingMemory() {
  FWorkerMemory.push_back(
      std::make_shared<std::pmr::monotonic_buffer_resource>(kWorkerMemoryStart));
  return FWorkerMemory.back();
}

// While the list fills, nothing is evicted, so a duplicate can wait until the list is sorted:
// that happens once the list seems full, and after that keys are checked as they come.
void TFileList::Append(TEntryKey key) {
  FMinSize = FEntries.empty() ? key.Size() : std::min(FMinSize, key.Size());
  FEntries.push_back(std::move(key));
  FSorted = false;
  if (FEntries.size() >= FMaxFiles) {
    PutInOrder();
    FFilling = false;
  }
}

// The keys lie in memory in the order they came, not in the order of the list: they are read
// for their hashes on several cores.
void TFileList::MakeKeys() {
  std::vector<TKeyView> views(FEntries.size());
  const size_t parts = std::clamp<size_t>(views.size() / kSortBucket, 1, AvailableCores());
  ForEachOnCores(parts, [&](size_t part) {
    for (size_t at = views.size() * part / parts; at < views.size() * (part + 1) / parts; ++at) {
      views[at] = View(FEntries[at]);
    }
  });
  FKeys.reserve(views.size());
  FKeys.insert(views.begin(), views.end());
}

void TFileList::Rank(TEntryKey key) {
  if (!Enters(key)) {
    return;
  }
  if (FKeys.empty()) {
    MakeKeys();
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
