#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/LocalTime.h"
#include "platform/LocalTimeCache.h"
#include "tests/support/ZoneForTest.h"

namespace quarrow {
namespace {

class LocalTimeCacheTest : public ::testing::Test {
 protected:
  static void UseZone(const char* zone) { test::TZoneForTest::Use(zone); }
  test::TZoneForTest FZone;
};

// Everything a date pattern may read, as one text.
std::string Shown(const TLocalTime& local) {
  const std::tm& f = local.Fields;
  return std::to_string(f.tm_year) + "-" + std::to_string(f.tm_mon) + "-" +
         std::to_string(f.tm_mday) + " " + std::to_string(f.tm_hour) + ":" +
         std::to_string(f.tm_min) + ":" + std::to_string(f.tm_sec) + " wday " +
         std::to_string(f.tm_wday) + " yday " + std::to_string(f.tm_yday) + " dst " +
         std::to_string(f.tm_isdst) + " off " + std::to_string(local.GmtOffset) + "/" +
         std::to_string(f.tm_gmtoff) + " " + local.Zone + "/" + (f.tm_zone ? f.tm_zone : "");
}

std::vector<int64_t> TimesAround(std::initializer_list<int64_t> instants, int64_t reach,
                                 int64_t step) {
  std::vector<int64_t> times;
  for (const int64_t instant : instants) {
    for (int64_t t = instant - reach; t <= instant + reach; t += step) {
      times.push_back(t);
    }
  }
  return times;
}

// Around each change of the clock the cache must break every second down as the C library does:
// summer time in and out, half an hour of summer time, a skipped day, a zone's first standard
// time at an odd offset, a POSIX rule, and a zone that counts leap seconds.
TEST_F(LocalTimeCacheTest, ExactAroundClockChanges) {
  const struct {
    const char* Zone;
    std::vector<int64_t> Times;
  } cases[] = {
      // 2024-03-31 01:00 UTC and 2024-10-27 01:00 UTC, and 1980's first summer time.
      {"Europe/Berlin", TimesAround({1711846800, 1729990800, 323830800}, 7200, 1)},
      {"America/St_Johns", TimesAround({1710048600, 1730608200}, 7200, 7)},
      {"Australia/Lord_Howe", TimesAround({1712415600, 1728142200}, 7200, 7)},
      // 2011-12-29 was left out; 1972-01-07 Monrovia moved from -0:44:30 to -0:44:00.
      {"Pacific/Apia", TimesAround({1325239200}, 2 * 86400, 13)},
      {"Africa/Monrovia", TimesAround({63593070}, 86400, 11)},
      {"EST5EDT,M3.2.0,M11.1.0", TimesAround({1710054000, 1730613600}, 7200, 3)},
      // The leap second at the end of 2016.
      {"right/Europe/Berlin", TimesAround({1483228826}, 200, 1)},
  };
  for (const auto& c : cases) {
    UseZone(c.Zone);
    TLocalTimeCache cache;
    for (const int64_t t : c.Times) {
      TLocalTime expected;
      TLocalTime got;
      ASSERT_TRUE(BreakDown(t, expected));
      ASSERT_TRUE(cache.BreakDown(t, got));
      ASSERT_EQ(Shown(got), Shown(expected)) << c.Zone << " " << t;
    }
  }
}

// Every day of two centuries (many sharing a slot) and times far from them, each asked twice,
// from many threads at once; the cache must give what the C library gives.
TEST_F(LocalTimeCacheTest, ManyThreadsGetTheLibrarysFields) {
  UseZone("Europe/Amsterdam");
  std::vector<int64_t> times;
  for (int64_t t = -2'208'988'800; t < 4'102'444'800; t += 86'400 + 3'617) {
    times.push_back(t);
  }
  for (const int64_t far : {int64_t{-1} << 40, int64_t{1} << 40, int64_t{-62'135'596'800}}) {
    times.push_back(far);
  }
  std::vector<std::string> expected;
  for (const int64_t t : times) {
    TLocalTime local;
    expected.push_back(BreakDown(t, local) ? Shown(local) : "none");
  }
  TLocalTimeCache cache;
  std::vector<std::vector<std::string>> got(8);
  {
    std::vector<std::jthread> threads;
    for (size_t thread = 0; thread < got.size(); ++thread) {
      threads.emplace_back([&, thread] {
        for (int round = 0; round < 2; ++round) {
          got[thread].clear();
          for (size_t at = 0; at < times.size(); ++at) {
            const int64_t t = times[(at + thread * 997) % times.size()];
            TLocalTime local;
            got[thread].push_back(cache.BreakDown(t, local) ? Shown(local) : "none");
          }
        }
      });
    }
  }
  for (size_t thread = 0; thread < got.size(); ++thread) {
    for (size_t at = 0; at < times.size(); ++at) {
      ASSERT_EQ(got[thread][at], expected[(at + thread * 997) % times.size()]) << thread;
    }
  }
}

}  // namespace
}  // namespace quarrow
