#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace quarrow::test {

// The local time zone as a test sets it: the zone before comes back when this goes, also when the
// test fails part-way.
class TZoneForTest {
 public:
  TZoneForTest() {
    if (const char* saved = std::getenv("TZ")) {
      FSaved = saved;
    }
  }
  explicit TZoneForTest(const char* zone) : TZoneForTest() { Use(zone); }
  ~TZoneForTest() {
    if (FSaved) {
      setenv("TZ", FSaved->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  TZoneForTest(const TZoneForTest&) = delete;
  TZoneForTest& operator=(const TZoneForTest&) = delete;

  static void Use(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

 private:
  std::optional<std::string> FSaved;
};

}  // namespace quarrow::test
