#include "platform/CpuTime.h"

#include <windows.h>

namespace quarrow {

namespace {

int64_t Nanos(const FILETIME& time) {
  return static_cast<int64_t>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) |
                              time.dwLowDateTime) *
         100;
}

}  // namespace

// Windows tells a thread's time on a processor, not its time waiting for one.
TThreadTimes CallingThreadTimes() {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) {
    return {};
  }
  return {Nanos(kernel) + Nanos(user), 0};
}

}  // namespace quarrow
