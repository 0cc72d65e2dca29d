/*
 * Builds, copies and moves index sequences, kept inline up to 13 indexes and in a heap array
 * beyond; Reserve sets the size and picks the storage, leaving the indexes for its caller to fill
 * in.
 */
#include "engine/WalkKey.h"

#include <algorithm>
#include <utility>

namespace quarrow {

uint32_t* TWalkKey::Reserve(uint32_t size) {
  FSize = size;
  if (size <= kInline) {
    FDeep.reset();
    return FInline;
  }
  FDeep = std::make_unique_for_overwrite<uint32_t[]>(size);
  return FDeep.get();
}

TWalkKey::TWalkKey(const TWalkKey& parent, uint32_t index) {
  const std::span<const uint32_t> path = parent.Indexes();
  uint32_t* indexes = Reserve(parent.FSize + 1);
  std::copy(path.begin(), path.end(), indexes);
  indexes[path.size()] = index;
}

TWalkKey::TWalkKey(const TWalkKey& other) {
  *this = other;
}

TWalkKey& TWalkKey::operator=(const TWalkKey& other) {
  if (this != &other) {
    const std::span<const uint32_t> path = other.Indexes();
    std::copy(path.begin(), path.end(), Reserve(other.FSize));
  }
  return *this;
}

TWalkKey::TWalkKey(TWalkKey&& other) noexcept {
  *this = std::move(other);
}

TWalkKey& TWalkKey::operator=(TWalkKey&& other) noexcept {
  if (this != &other) {
    // The size drops to 0 along with the loss of FDeep, so the moved-from key stays readable, as
    // an empty sequence.
    FSize = std::exchange(other.FSize, 0);
    std::copy(std::begin(other.FInline), std::end(other.FInline), FInline);
    FDeep = std::move(other.FDeep);
  }
  return *this;
}

}  // namespace quarrow
