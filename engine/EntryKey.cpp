/*
 * Builds the keys of ranked files and settles their order where the quick tests tie. Build lays
 * the date, the path and the file's facts in one block and packs the first eight folded bytes into
 * a number. The header's operator< compares size, then that number, and calls TailsInOrder only
 * when both are equal. The number and CompareTails must agree on the order, so both fold through
 * kFold.
 */
#include "engine/EntryKey.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

namespace quarrow {

namespace {

constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    table[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return table;
}

// Folds A-Z alone, whatever the locale; the bytes of multi-byte UTF-8 characters stay as they are.
constexpr auto kFold = MakeFoldTable();

// The first index in [from, end) where the two texts differ, or `end`; eight bytes at a time, as
// keys of one folder share long stretches.
size_t FirstDifference(const char* left, const char* right, size_t from, size_t end) {
  for (; from + sizeof(uint64_t) <= end; from += sizeof(uint64_t)) {
    uint64_t a;
    uint64_t b;
    std::memcpy(&a, left + from, sizeof a);
    std::memcpy(&b, right + from, sizeof b);
    if (a != b) {
      // The first byte in memory is the low end of a little-endian word, so there the trailing
      // zero bits are counted. If the lowest differing bit is 19, 19 / 8 = 2 and the texts differ
      // at from + 2.
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(a ^ b)
                                                                 : std::countl_zero(a ^ b);
      return from + static_cast<size_t>(bit) / 8;
    }
  }
  while (from < end && left[from] == right[from]) {
    ++from;
  }
  return from;
}

// Folded order; where the folded texts are equal, the first byte in which they differ decides.
int CompareTails(std::string_view left, std::string_view right) {
  const size_t common = std::min(left.size(), right.size());
  int plain = 0;
  for (size_t at = FirstDifference(left.data(), right.data(), 0, common); at < common;
       at = FirstDifference(left.data(), right.data(), at + 1, common)) {
    const unsigned char a = static_cast<unsigned char>(left[at]);
    const unsigned char b = static_cast<unsigned char>(right[at]);
    if (kFold[a] != kFold[b]) {
      return kFold[a] < kFold[b] ? -1 : 1;
    }
    // The bytes differ only in case, which is kept as a last resort while the scan goes on: "a/B"
    // against "A/c" sets plain to 1, but b before c then returns -1.
    if (plain == 0) {
      plain = a < b ? -1 : 1;
    }
  }
  // Length outranks case: "b" comes before "Bc", though plain is 1 by then.
  if (left.size() != right.size()) {
    return left.size() < right.size() ? -1 : 1;
  }
  return plain;
}

template <typename T>
char* Packed(char* out, T value) {
  // Copied bytewise because the facts follow a text of any length and so may lie unaligned.
  std::memcpy(out, &value, sizeof value);
  return out + sizeof value;
}

template <typename T>
const char* Unpacked(const char* in, T& value) {
  std::memcpy(&value, in, sizeof value);
  return in + sizeof value;
}

}  // namespace

TEntryKey TEntryKey::Build(int64_t size, int64_t mtime, std::string_view dateText,
                           std::string_view folderPath, std::string_view name,
                           std::pmr::memory_resource* memory, const TEntryFacts& facts) {
  TEntryKey key;
  key.FSize = size;
  key.FMtime = mtime;
  // A date text of 10 characters gets 7 blanks and the path starts at 17; one of 20 gets none and
  // the path starts at 20.
  const size_t padding = dateText.size() < kDateWidth ? kDateWidth - dateText.size() : 0;
  key.FPathStart = static_cast<uint32_t>(padding + dateText.size());
  key.FTailLength = static_cast<uint32_t>(key.FPathStart + folderPath.size() + name.size());
  key.FMemory = memory;
  // FTailLength leaves out the facts; the destructor must free with this same sum and alignment.
  key.FTail = static_cast<char*>(memory->allocate(key.FTailLength + kFactsBytes, 1));
  char* out = std::fill_n(key.FTail, padding, ' ');
  out = std::copy(dateText.begin(), dateText.end(), out);
  out = std::copy(folderPath.begin(), folderPath.end(), out);
  out = std::copy(name.begin(), name.end(), out);
  out = Packed(out, facts.Device);
  Packed(out, facts.Inode);
  for (size_t at = 0; at < sizeof key.FFoldedStart; ++at) {
    const auto byte = at < key.FTailLength ? static_cast<unsigned char>(key.FTail[at]) : 0;
    // Each step shifts earlier bytes up, so comparing two of these numbers compares the folded
    // bytes from the first on.
    key.FFoldedStart = key.FFoldedStart << 8 | kFold[byte];
  }
  return key;
}

TEntryFacts TEntryKey::Facts() const {
  TEntryFacts facts;
  const char* in = FTail + FTailLength;
  in = Unpacked(in, facts.Device);
  Unpacked(in, facts.Inode);
  return facts;
}

std::string TEntryKey::SizeField() const {
  char field[32];
  // 1536 becomes "0000000000001536"; the longest 64-bit value takes 20 characters, so the field
  // always holds it.
  const int length = std::snprintf(field, sizeof field, "%016lld", static_cast<long long>(FSize));
  return std::string(field, static_cast<size_t>(length));
}

std::string TEntryKey::Text() const {
  std::string text = SizeField();
  text += Tail();
  return text;
}

bool TEntryKey::TailsInOrder(const TEntryKey& left, const TEntryKey& right) {
  return CompareTails(left.Tail(), right.Tail()) < 0;
}

}  // namespace quarrow
