#pragma once

#include <cstdint>
#include <string>

#include "platform/LocaleSettings.h"

namespace quarrow {

// A size as people read it, in decimal units (1 kB = 1,000 bytes) with one decimal and the
// locale's decimal point: "512 bytes", "1 byte", "10.7 GB". Rounds to the nearest tenth; a size
// that rounds to 1,000 of a unit is shown in the next ("1.0 MB", not "1000.0 kB").
std::string SizeText(int64_t bytes, const TLocaleSettings& locale);

// The exact count, grouped: "10,737,418,240 bytes", "1 byte".
std::string ExactSizeText(int64_t bytes, const TLocaleSettings& locale);

}  // namespace quarrow
