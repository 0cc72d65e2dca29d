/*
 * Gives the processor time used by all the process's threads together, in seconds.
 */
#include "platform/CpuTime.h"

#include <time.h>

namespace quarrow {

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace quarrow
