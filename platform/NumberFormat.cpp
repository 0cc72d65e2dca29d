/*
 * Formats numbers for columns of a given width with the locale's separators. Group works out
 * digits, separators and padding before anything is written, so AppendGrouped can add to the end
 * of a longer text without inserting into it; FormatFixed builds its text first and pads it
 * through PadLeft. A number wider than its column is not cut.
 */
#include "platform/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <system_error>
#include <utility>

namespace quarrow {

namespace {

int CharacterCount(std::string_view text) {
  int count = 0;
  for (const unsigned char byte : text) {
    // UTF-8 continuation bytes (10xxxxxx) are not counted, so a separator of several bytes can
    // still fill one column.
    count += (byte & 0xC0) != 0x80;
  }
  return count;
}

// A whole number's digits and the room around them in "%<width>.0n".
struct TGrouped {
  char Digits[24];
  size_t Count;
  size_t Separators;
  size_t Padding;  // blanks on the left
  bool Negative;
};

TGrouped Group(int64_t value, int width, const TLocaleSettings& locale) {
  TGrouped grouped{};
  grouped.Negative = value < 0;
  // Unsigned magnitude, so that the most negative value has one too.
  const uint64_t magnitude =
      value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  grouped.Count = static_cast<size_t>(
      std::to_chars(grouped.Digits, grouped.Digits + sizeof grouped.Digits, magnitude).ptr -
      grouped.Digits);
  // The first group has no separator before it: 3 digits give 2 / 3 = 0, 7 digits give 6 / 3 = 2.
  grouped.Separators = (grouped.Count - 1) / 3;
  const int characters = static_cast<int>(grouped.Negative + grouped.Count) +
                         static_cast<int>(grouped.Separators) * CharacterCount(locale.ThousandsSep);
  grouped.Padding = width > characters ? static_cast<size_t>(width - characters) : 0;
  return grouped;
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
  const TGrouped grouped = Group(value, width, locale);
  out.append(grouped.Padding, ' ');
  if (grouped.Negative) {
    out += '-';
  }
  // For 1234567 the lead is 7 - 2 * 3 = 1 digit, then 234 and 567 follow, each behind a separator.
  const size_t lead = grouped.Count - grouped.Separators * 3;
  out.append(grouped.Digits, lead);
  for (size_t at = lead; at < grouped.Count; at += 3) {
    out += locale.ThousandsSep;
    out.append(grouped.Digits + at, 3);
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
  // When the digits do not fit the buffer the text is empty, and only the padding is returned.
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  // to_chars writes '.' whatever the locale, so the point is replaced here.
  if (const auto point = text.find('.'); point != std::string::npos) {
    text.replace(point, 1, locale.DecimalPoint);
  }
  return PadLeft(std::move(text), width);
}

}  // namespace quarrow
