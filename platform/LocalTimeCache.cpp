#include <ctime>

#include "platform/LocalTimeCache.h"

namespace quarrow {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// A slot's word: bit 63 set when it holds a day, bit 62 when that day holds a clock change, the
// day (since 1970, as 32 bits) in bits 0-31, the offset from UTC plus kOffsetBias in bits 32-51,
// the summer-time flag in bit 52 and the index of the zone name in bits 53-60.
constexpr uint64_t kHeld = uint64_t{1} << 63;
constexpr uint64_t kChanging = uint64_t{1} << 62;
constexpr int kOffsetShift = 32;
constexpr int64_t kOffsetBias = int64_t{1} << 19;
constexpr uint64_t kOffsetMask = (uint64_t{1} << 20) - 1;
constexpr int kDstShift = 52;
constexpr int kZoneShift = 53;
constexpr uint64_t kZoneMask = 0xFF;

int64_t FloorDiv(int64_t value, int64_t divisor) {
  return value / divisor - (value % divisor < 0);
}

uint64_t DayBits(int64_t day) {
  return static_cast<uint32_t>(static_cast<int32_t>(day));
}

bool SameFields(const std::tm& left, const std::tm& right) {
  return left.tm_year == right.tm_year && left.tm_mon == right.tm_mon &&
         left.tm_mday == right.tm_mday && left.tm_hour == right.tm_hour &&
         left.tm_min == right.tm_min && left.tm_sec == right.tm_sec &&
         left.tm_wday == right.tm_wday && left.tm_yday == right.tm_yday &&
         left.tm_isdst == right.tm_isdst;
}

// Whether `local`, broken down by the C library, is the UTC time shifted by its offset: not so
// in a second the zone inserts (a leap second) or in zones that count those.
bool ShiftedFromUtc(int64_t secondsSinceEpoch, const TLocalTime& local) {
  TLocalTime shifted;
  return BreakDownAt(secondsSinceEpoch, local.GmtOffset, local.Fields.tm_isdst, local.Zone,
                     shifted) &&
         SameFields(shifted.Fields, local.Fields);
}

}  // namespace

bool TLocalTimeCache::BreakDown(int64_t secondsSinceEpoch, TLocalTime& local) {
  const int64_t day = FloorDiv(secondsSinceEpoch, kSecondsPerDay);
  if (day != static_cast<int32_t>(day)) {
    return quarrow::BreakDown(secondsSinceEpoch, local);
  }
  std::call_once(FDaysMade, [this] { FDays.reset(new std::atomic<uint64_t>[kDays]()); });
  std::atomic<uint64_t>& slot = FDays[static_cast<uint64_t>(day) % kDays];
  uint64_t word = slot.load(std::memory_order_acquire);
  if ((word & kHeld) == 0 || (word & 0xFFFF'FFFF) != DayBits(day)) {
    word = LearnDay(day);
    slot.store(word, std::memory_order_release);
  }
  if ((word & kChanging) != 0) {
    return quarrow::BreakDown(secondsSinceEpoch, local);
  }
  const long offset =
      static_cast<long>(static_cast<int64_t>(word >> kOffsetShift & kOffsetMask) - kOffsetBias);
  const int isDst = static_cast<int>(word >> kDstShift & 1);
  const char* zone = FZones[word >> kZoneShift & kZoneMask].load(std::memory_order_relaxed);
  return BreakDownAt(secondsSinceEpoch, offset, isDst, zone, local);
}

// The zone of a day, asked at its first and last second.
uint64_t TLocalTimeCache::LearnDay(int64_t day) {
  const uint64_t changing = kHeld | kChanging | DayBits(day);
  TLocalTime first;
  TLocalTime last;
  const int64_t start = day * kSecondsPerDay;
  const int64_t end = start + kSecondsPerDay - 1;
  if (!quarrow::BreakDown(start, first) || !quarrow::BreakDown(end, last) ||
      first.GmtOffset != last.GmtOffset || first.Fields.tm_isdst != last.Fields.tm_isdst ||
      first.Zone != last.Zone || !ShiftedFromUtc(start, first) || !ShiftedFromUtc(end, last)) {
    return changing;
  }
  const int64_t biased = first.GmtOffset + kOffsetBias;
  uint64_t zone = 0;
  if (biased < 0 || biased > static_cast<int64_t>(kOffsetMask) ||
      (first.Fields.tm_isdst != 0 && first.Fields.tm_isdst != 1) || !ZoneIndex(first.Zone, zone)) {
    return changing;
  }
  return kHeld | DayBits(day) | static_cast<uint64_t>(biased) << kOffsetShift |
         static_cast<uint64_t>(first.Fields.tm_isdst) << kDstShift | zone << kZoneShift;
}

// The C library hands out one lasting text per zone name, so its address names it.
bool TLocalTimeCache::ZoneIndex(const char* zone, uint64_t& index) {
  const std::lock_guard lock(FZonesLock);
  for (index = 0; index < FZoneCount; ++index) {
    if (FZones[index].load(std::memory_order_relaxed) == zone) {
      return true;
    }
  }
  if (FZoneCount == kZones) {
    return false;
  }
  FZones[FZoneCount++].store(zone, std::memory_order_relaxed);
  return true;
}

}  // namespace quarrow
