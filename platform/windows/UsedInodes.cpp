#include "platform/UsedInodes.h"

namespace quarrow {

// Windows tells the count of a volume's files only to administrators (through the volume's own
// handle), so the walk goes without one.
uint64_t UsedInodesOfMount(const std::string&) {
  return 0;
}

}  // namespace quarrow
