#include "platform/Descriptors.h"

namespace quarrow {

// Windows grows a process's handle table without a pause for its other threads.
void WidenDescriptorTable(unsigned) {}

}  // namespace quarrow
