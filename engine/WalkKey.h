#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

namespace quarrow {

// A folder's place in the walk's order: the indexes of the entries that lead to it from the root.
// Ordered as sequences are, that is the order of a depth-first walk. Up to a dozen levels the
// indexes are held inline, so that copying a key allocates nothing and comparing two keys reads
// only them.
class TWalkKey {
 public:
  TWalkKey() = default;  // the root's
  // The key of entry `index` of the folder `parent`.
  TWalkKey(const TWalkKey& parent, uint32_t index);
  TWalkKey(const TWalkKey& other);
  TWalkKey& operator=(const TWalkKey& other);
  TWalkKey(TWalkKey&& other) noexcept;
  TWalkKey& operator=(TWalkKey&& other) noexcept;
  ~TWalkKey() = default;

  std::span<const uint32_t> Indexes() const {
    return {FSize <= kInline ? FInline : FDeep.get(), FSize};
  }

  friend bool operator<(const TWalkKey& a, const TWalkKey& b) {
    const std::span<const uint32_t> left = a.Indexes();
    const std::span<const uint32_t> right = b.Indexes();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
  }
  friend bool operator==(const TWalkKey& a, const TWalkKey& b) {
    return std::ranges::equal(a.Indexes(), b.Indexes());
  }

 private:
  static constexpr uint32_t kInline = 13;

  uint32_t* Reserve(uint32_t size);

  uint32_t FSize = 0;
  uint32_t FInline[kInline] = {};
  std::unique_ptr<uint32_t[]> FDeep;
};

}  // namespace quarrow
