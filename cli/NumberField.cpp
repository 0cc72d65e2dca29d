/*
 * Reads a decimal int32_t from a text field, allowing blanks around it and one leading plus sign,
 * and gives 0 for text that is no such number or overflows.
 */
#include "cli/NumberField.h"

#include <charconv>

namespace quarrow {

int32_t ParseNumberField(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return 0;
  }
  text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
  if (text.front() == '+') {
    text.remove_prefix(1);
    // from_chars accepts a minus sign itself, so "+-5" would otherwise read as -5.
    if (text.empty() || text.front() == '-') {
      return 0;
    }
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace quarrow
