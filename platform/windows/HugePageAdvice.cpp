#include "platform/HugePages.h"

namespace quarrow {

// Windows gives large pages only to accounts that hold the right to lock memory, and only to
// memory allocated for them from the start.
void AdviseHugePages(void*, size_t) {}

}  // namespace quarrow
