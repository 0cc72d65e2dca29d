#pragma once

#include <cstdint>

namespace quarrow {

// Where the calling thread's time went since it started, as the scheduler counts it.
struct TThreadTimes {
  int64_t OnCpuNanos = 0;
  int64_t RunnableNanos = 0;  // ready to run, waiting for a processor
};

// The calling thread's times; zero where the kernel does not tell.
TThreadTimes CallingThreadTimes();

}  // namespace quarrow
