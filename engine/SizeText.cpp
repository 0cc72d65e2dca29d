/*
 * Turns a byte count into display text, either rounded in a decimal unit or exact.
 */
#include "engine/SizeText.h"

#include <cmath>
#include <iterator>

#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

constexpr const char* kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};

}  // namespace

std::string SizeText(int64_t bytes, const TLocaleSettings& locale) {
  if (bytes < 1000) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  }
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  // Rounds to tenths before comparing: 999,960 bytes give 999.96, which rounds to 10,000 tenths,
  // so the loop divides again and the text is in MB.
  for (value /= 1000; unit + 1 < std::size(kUnits) && std::round(value * 10) >= 10'000; ++unit) {
    value /= 1000;
  }
  return FormatFixed(value, 0, 1, locale) + " " + kUnits[unit];
}

std::string ExactSizeText(int64_t bytes, const TLocaleSettings& locale) {
  return FormatGrouped(bytes, 0, locale) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace quarrow
