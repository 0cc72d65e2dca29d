#pragma once

#include <chrono>
#include <cstdint>

namespace quarrow {

// Nanoseconds on the monotonic clock, for intervals.
inline int64_t MonotonicNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Elapsed time on the monotonic clock, so that a change of the wall clock during a run cannot
// make its run time wrong or negative.
class TStopwatch {
 public:
  TStopwatch() : FStart(std::chrono::steady_clock::now()) {}
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
  }

 private:
  std::chrono::steady_clock::time_point FStart;
};

}  // namespace quarrow
