#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/LocalTime.h"

namespace quarrow {

// BreakDown for many threads at once. The C library takes one lock of the whole process for each
// conversion, on which threads dating many files queue; here each UTC day's zone (its offset from
// UTC, summer-time flag and zone name) is asked once and kept, and every time of that day is
// broken down from it with no lock. A day whose first and last second lie in different zones
// holds a clock change: its times are asked of the C library one by one. A zone that changed
// its clock and changed it back within one UTC day would be missed; none has. Valid while the
// system's zone (TZ) stays as it was when the cache was made.
class TLocalTimeCache {
 public:
  // The same as BreakDown; safe on any number of threads at once.
  bool BreakDown(int64_t secondsSinceEpoch, TLocalTime& local);

 private:
  static constexpr size_t kDays = 8192;  // 22 years without two days in one slot
  static constexpr size_t kZones = 255;  // zone names kept; a day in another one is not kept

  uint64_t LearnDay(int64_t day);
  bool ZoneIndex(const char* zone, uint64_t& index);

  // Each slot: the day it holds and that day's zone, packed in one word, 0 while empty; made at
  // the first call, as many caches are made and never asked.
  std::once_flag FDaysMade;
  std::unique_ptr<std::atomic<uint64_t>[]> FDays;
  std::mutex FZonesLock;
  std::array<std::atomic<const char*>, kZones> FZones{};
  size_t FZoneCount = 0;  // under FZonesLock
};

}  // namespace quarrow
