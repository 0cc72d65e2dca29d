#pragma once

#include <cstddef>
#include <memory_resource>

namespace quarrow {

// Asks the kernel to back the whole 2 MB pages inside [start, start + bytes) with huge pages: a
// list of a million files is hundreds of megabytes, and faulting it in 4 KB pages costs more than
// building it. Harmless where huge pages are off.
void AdviseHugePages(void* start, size_t bytes);

// Memory from the standard heap, large blocks advised as above.
class THugePageMemory final : public std::pmr::memory_resource {
 private:
  void* do_allocate(size_t bytes, size_t alignment) override;
  void do_deallocate(void* block, size_t bytes, size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }
};

}  // namespace quarrow
