/*
 * Asks the kernel for huge pages on the whole 2 MiB blocks inside a range.
 */
#include <sys/mman.h>

#include <cstdint>

#include "platform/HugePages.h"

namespace quarrow {

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

}  // namespace

void AdviseHugePages(void* start, size_t bytes) {
  // Start rounds up and end down, so neighbouring memory is left out.
  const auto first = (reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<uintptr_t>(start) + bytes) & ~(kHugePage - 1);
  if (first < end) {
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  }
}

}  // namespace quarrow
