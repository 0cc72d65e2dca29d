#include "platform/HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace quarrow {

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

}  // namespace

void AdviseHugePages(void* start, size_t bytes) {
  const auto first = (reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(kHugePage - 1);
  if (first < end) {
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  }
}

void* THugePageMemory::do_allocate(size_t bytes, size_t alignment) {
  void* block = std::pmr::new_delete_resource()->allocate(bytes, alignment);
  AdviseHugePages(block, bytes);
  return block;
}

void THugePageMemory::do_deallocate(void* block, size_t bytes, size_t alignment) {
  std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
}

}  // namespace quarrow
