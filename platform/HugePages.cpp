/*
 * Passes blocks through the standard new/delete resource, giving the huge page advice before a
 * block is handed out and first written.
 */
#include "platform/HugePages.h"

namespace quarrow {

void* THugePageMemory::do_allocate(size_t bytes, size_t alignment) {
  void* block = std::pmr::new_delete_resource()->allocate(bytes, alignment);
  AdviseHugePages(block, bytes);
  return block;
}

void THugePageMemory::do_deallocate(void* block, size_t bytes, size_t alignment) {
  std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
}

}  // namespace quarrow
