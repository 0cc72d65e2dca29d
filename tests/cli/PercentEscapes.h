#pragma once

#include <cstddef>
#include <string>

namespace quarrow::test {

// The bytes that PercentEscapedPath's %XX escapes stand for.
inline std::string Unescaped(const std::string& text) {
  std::string bytes;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 2 < text.size()) {
      bytes += static_cast<char>(std::stoi(text.substr(at + 1, 2), nullptr, 16));
      at += 2;
    } else {
      bytes += text[at];
    }
  }
  return bytes;
}

}  // namespace quarrow::test
