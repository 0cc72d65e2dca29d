/*
 * Reads the calling thread's time on a core and its time waiting for one from the kernel's
 * scheduler statistics; any failure returns the default times.
 */
#include "platform/CpuTime.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace quarrow {

TThreadTimes CallingThreadTimes() {
  TThreadTimes times;
  const int fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return times;
  }
  char text[128];
  // One byte stays free for the terminator that sscanf needs.
  const ssize_t read = ::read(fd, text, sizeof text - 1);
  close(fd);
  if (read <= 0) {
    return times;
  }
  text[read] = '\0';
  long long onCpu = 0;
  long long runnable = 0;
  if (std::sscanf(text, "%lld %lld", &onCpu, &runnable) == 2) {
    times = {onCpu, runnable};
  }
  return times;
}

}  // namespace quarrow
