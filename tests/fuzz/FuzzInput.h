#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace quarrow::fuzz {

// A fuzzer's bytes taken apart front to back: numbers first, then texts cut at a separator byte.
class TFuzzInput {
 public:
  TFuzzInput(const uint8_t* data, size_t size) : FRest(reinterpret_cast<const char*>(data), size) {}

  template <typename TNumber>
  TNumber Number() {
    TNumber value{};
    const size_t bytes = std::min(sizeof value, FRest.size());
    std::memcpy(&value, FRest.data(), bytes);
    FRest.remove_prefix(bytes);
    return value;
  }
  // The text up to the next NUL byte (which is dropped), or all that is left.
  std::string Text() {
    const size_t end = std::min(FRest.find('\0'), FRest.size());
    std::string text(FRest.substr(0, end));
    FRest.remove_prefix(std::min(end + 1, FRest.size()));
    return text;
  }
  bool Empty() const { return FRest.empty(); }

 private:
  std::string_view FRest;
};

// A property the fuzzed code broke: the input is kept as a crash.
inline void Require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

}  // namespace quarrow::fuzz
