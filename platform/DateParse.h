#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/LocaleSettings.h"

namespace quarrow {

// The time a date text of FormatDateText names, read back in local time (TZ) with the same
// locale: seconds since the epoch at the start of its minute. Null where the text is not of that
// form, or where the system reads no such patterns (Windows).
std::optional<int64_t> ParseDateText(std::string_view text, const TLocaleSettings& locale);

}  // namespace quarrow
