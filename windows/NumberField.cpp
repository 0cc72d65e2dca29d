#include "windows/NumberField.h"

#include <charconv>
#include <string>

namespace quarrow::winwindow {

int32_t NumberFieldValue(std::wstring_view text) {
  const auto first = text.find_first_not_of(L" \t");
  if (first == std::wstring_view::npos) {
    return 0;
  }
  text = text.substr(first, text.find_last_not_of(L" \t") - first + 1);
  if (text.front() == L'+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() == L'-' || text.front() == L'+') {
      return 0;
    }
  }
  // Digits are ASCII; any other character makes the text no number.
  std::string digits;
  for (const wchar_t c : text) {
    if (c > 0x7F) {
      return 0;
    }
    digits += static_cast<char>(c);
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

}  // namespace quarrow::winwindow
