#include "platform/NumberFormat.h"

#include <charconv>
#include <cmath>

namespace quarrow {

namespace {

int CharacterCount(const std::string& text) {
  int count = 0;
  for (const unsigned char byte : text) {
    count += (byte & 0xC0) != 0x80;
  }
  return count;
}

}  // namespace

std::string PadLeft(std::string text, int width) {
  const int missing = width - CharacterCount(text);
  if (missing > 0) {
    text.insert(0, static_cast<size_t>(missing), ' ');
  }
  return text;
}

std::string FormatGrouped(int64_t value, int width, const TLocaleSettings& locale) {
  // Unsigned magnitude, so that the most negative value has one too.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string grouped;
  grouped.reserve(digits.size() + digits.size() / 3 * locale.ThousandsSep.size() + 1);
  if (value < 0) {
    grouped += '-';
  }
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      grouped += locale.ThousandsSep;
    }
    grouped += digits[i];
  }
  return PadLeft(std::move(grouped), width);
}

std::string FormatFixed(double value, int width, int decimals, const TLocaleSettings& locale) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  if (const auto point = text.find('.'); point != std::string::npos) {
    text.replace(point, 1, locale.DecimalPoint);
  }
  return PadLeft(std::move(text), width);
}

}  // namespace quarrow
