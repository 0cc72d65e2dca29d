#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace quarrow::test {

// An environment variable as a test sets it: its value before comes back when this goes, also
// when the test fails part-way.
class TEnvironmentForTest {
 public:
  TEnvironmentForTest(const char* name, const std::string& value) : FName(name) {
    if (const char* old = std::getenv(name)) {
      FOld = old;
    }
    setenv(name, value.c_str(), 1);
  }
  ~TEnvironmentForTest() {
    if (FOld) {
      setenv(FName, FOld->c_str(), 1);
    } else {
      unsetenv(FName);
    }
  }
  TEnvironmentForTest(const TEnvironmentForTest&) = delete;
  TEnvironmentForTest& operator=(const TEnvironmentForTest&) = delete;

 private:
  const char* FName;
  std::optional<std::string> FOld;
};

}  // namespace quarrow::test
