#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "cli/JsonDocument.h"
#include "tests/cli/PercentEscapes.h"

namespace quarrow {
namespace {

// Names of random bytes, mostly those that make or break UTF-8 sequences: every escaped text must
// be valid UTF-8 (the JSON library refuses to write any other) and give the bytes back.
TEST(PercentEscapedPath, AnyBytesBecomeValidUtf8ThatGivesThemBack) {
  const unsigned char pieces[] = {'a',  '%',  '/',  0x01, 0x7F, 0x80, 0x8F, 0x90,
                                  0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0,
                                  0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, '4',  '1'};
  std::mt19937 random(13);
  for (int i = 0; i < 20000; ++i) {
    std::string bytes;
    for (size_t length = random() % 12; length > 0; --length) {
      bytes += static_cast<char>(pieces[random() % std::size(pieces)]);
    }
    const std::string escaped = PercentEscapedPath(bytes);
    EXPECT_NO_THROW(static_cast<void>(nlohmann::json(escaped).dump())) << escaped;
    EXPECT_EQ(test::Unescaped(escaped), bytes) << escaped;
  }
}

}  // namespace
}  // namespace quarrow
