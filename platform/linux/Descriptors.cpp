#include "platform/Descriptors.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace quarrow {

void WidenDescriptorTable(unsigned count) {
  rlimit limit{};
  if (count == 0 || getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return;
  }
  const rlim_t highest = std::min<rlim_t>(count, limit.rlim_cur) - 1;
  const int any = open("/", O_PATH | O_CLOEXEC);
  if (any < 0) {
    return;
  }
  // A duplicate at the highest number makes the kernel size the table for it.
  const int high = fcntl(any, F_DUPFD_CLOEXEC, static_cast<int>(highest));
  if (high >= 0) {
    close(high);
  }
  close(any);
}

}  // namespace quarrow
