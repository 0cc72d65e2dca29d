#include "platform/NumberFormat.h"

#include <charconv>
#include <cmath>

namespace quarrow {

namespace {

int CharacterCount(std::string_view text) {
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

void AppendGrouped(std::string& out, int64_t value, int width, const TLocaleSettings& locale) {
  // Unsigned magnitude, so that the most negative value has one too.
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  char digits[24];
  const int count =
      static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  const int separators = (count - 1) / 3;
  const int characters = (value < 0) + count + separators * CharacterCount(locale.ThousandsSep);
  if (width > characters) {
    out.append(static_cast<size_t>(width - characters), ' ');
  }
  if (value < 0) {
    out += '-';
  }
  const int lead = count - separators * 3;
  out.append(digits, static_cast<size_t>(lead));
  for (int at = lead; at < count; at += 3) {
    out += locale.ThousandsSep;
    out.append(digits + at, 3);
  }
}

std::string FormatGrouped(int64_t value, int width, const TLocaleSettings& locale) {
  std::string text;
  AppendGrouped(text, value, width, locale);
  return text;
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
