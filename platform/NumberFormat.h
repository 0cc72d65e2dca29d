#pragma once

#include <cstdint>
#include <string>

#include "platform/LocaleSettings.h"

namespace quarrow {

// A whole number with its digits grouped in threes by the locale's thousands separator, padded on
// the left with blanks to at least `width` characters and never cut ("%16.0n", "%.0n"). Exact for
// every 64-bit value.
std::string FormatGrouped(int64_t value, int width, const TLocaleSettings& locale);
// The same text, appended to `out`.
void AppendGrouped(std::string& out, int64_t value, int width, const TLocaleSettings& locale);

// A number with `decimals` digits after the locale's decimal point, padded on the left with blanks
// to at least `width` characters ("%6.1f").
std::string FormatFixed(double value, int width, int decimals, const TLocaleSettings& locale);

// Pads `text` on the left with blanks to `width` characters, counting a UTF-8 sequence as one.
std::string PadLeft(std::string text, int width);

}  // namespace quarrow
