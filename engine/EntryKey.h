#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>

namespace quarrow {

// What the walk knew of a ranked file besides its key: which file it was, so that an action acts
// only on that file.
struct TEntryFacts {
  uint64_t Device = 0;
  uint64_t Inode = 0;  // 0 where not known
  bool operator==(const TEntryFacts&) const = default;
};

// The record of one ranked file. Its text is a 16-digit zero-padded size field, a date field of at
// least 17 characters (the date text right-aligned; a longer text is kept whole) and the full path.
// The size and the last-write time (seconds since the epoch) are held as numbers, the rest in one
// block from the given memory, which stays in place when the key is moved; its facts follow the
// text in that block, so that sorting moves no more bytes for them.
class TEntryKey {
 public:
  static constexpr size_t kSizeWidth = 16;
  static constexpr size_t kDateWidth = 17;

  // `memory` must outlive the key.
  static TEntryKey Build(int64_t size, int64_t mtime, std::string_view dateText,
                         std::string_view folderPath, std::string_view name,
                         std::pmr::memory_resource* memory = std::pmr::new_delete_resource(),
                         const TEntryFacts& facts = {});

  // Inline, as are the first steps of the order: sorting a million keys is mostly moves and
  // comparisons decided by the size or the first eight bytes.
  TEntryKey(TEntryKey&& other) noexcept
      : FSize(other.FSize),
        FMtime(other.FMtime),
        FFoldedStart(other.FFoldedStart),
        FTail(std::exchange(other.FTail, nullptr)),
        FTailLength(other.FTailLength),
        FPathStart(other.FPathStart),
        FMemory(other.FMemory) {}
  // The block this key held goes with `other`, which frees it.
  TEntryKey& operator=(TEntryKey&& other) noexcept {
    std::swap(FSize, other.FSize);
    std::swap(FMtime, other.FMtime);
    std::swap(FFoldedStart, other.FFoldedStart);
    std::swap(FTail, other.FTail);
    std::swap(FTailLength, other.FTailLength);
    std::swap(FPathStart, other.FPathStart);
    std::swap(FMemory, other.FMemory);
    return *this;
  }
  ~TEntryKey() {
    if (FTail) {
      FMemory->deallocate(FTail, FTailLength + kFactsBytes, 1);
    }
  }

  int64_t Size() const { return FSize; }
  // Where the key's text lies.
  std::pmr::memory_resource* Memory() const { return FMemory; }
  int64_t Mtime() const { return FMtime; }
  // The size as 16 decimal digits with leading zeros (more digits only for sizes that need them).
  std::string SizeField() const;
  // The date text as stored, leading blanks included.
  std::string_view DateField() const { return Tail().substr(0, FPathStart); }
  std::string_view Path() const { return Tail().substr(FPathStart); }
  // The date field followed by the path.
  std::string_view Tail() const { return {FTail, FTailLength}; }
  // The whole key: size field, date field, path.
  std::string Text() const;
  TEntryFacts Facts() const;
  uint64_t Device() const { return Facts().Device; }
  uint64_t Inode() const { return Facts().Inode; }
  // The first eight bytes of the tail, A-Z folded to a-z, the first byte highest: keys are in
  // the order of their size and folded start where those differ.
  uint64_t FoldedStart() const { return FFoldedStart; }

  // The order of the ranked list: by size, then by date field and path compared with A-Z folded
  // to a-z; where that finds two keys equal, by plain byte order. Equal only when byte-identical.
  friend bool operator<(const TEntryKey& left, const TEntryKey& right) {
    if (left.FSize != right.FSize) {
      return left.FSize < right.FSize;
    }
    if (left.FFoldedStart != right.FFoldedStart) {
      return left.FFoldedStart < right.FFoldedStart;
    }
    return TailsInOrder(left, right);
  }
  friend bool operator==(const TEntryKey& left, const TEntryKey& right) {
    return left.FSize == right.FSize && left.Tail() == right.Tail();
  }

 private:
  // The facts as packed after the tail: device, inode.
  static constexpr size_t kFactsBytes = 8 + 8;

  TEntryKey() = default;
  // The order of two keys of one size and one folded start.
  static bool TailsInOrder(const TEntryKey& left, const TEntryKey& right);

  int64_t FSize = 0;
  int64_t FMtime = 0;
  uint64_t FFoldedStart = 0;  // the first eight bytes of the tail folded, the first byte highest
  char* FTail = nullptr;
  uint32_t FTailLength = 0;
  uint32_t FPathStart = 0;
  std::pmr::memory_resource* FMemory = nullptr;
};

}  // namespace quarrow
