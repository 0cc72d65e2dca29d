#include "platform/LocaleSettings.h"

#include <langinfo.h>
#include <clocale>
#include <string_view>

#include "platform/DatePattern.h"

namespace quarrow {

namespace {

// The character after %H in the time format, unless that is another conversion.
std::string TimeSeparatorOf(const char* timeFormat) {
  std::string format = timeFormat ? timeFormat : "";
  const auto at = format.find("%H");
  if (at == std::string::npos || at + 2 >= format.size() || format[at + 2] == '%') {
    return ":";
  }
  return format.substr(at + 2, 1);
}

// The C locale under any of its names (C.UTF-8 too), whose short date the default replaces.
bool IsCLocale(const char* name) {
  const std::string_view view = name ? name : "C";
  return view == "C" || view == "POSIX" || view.starts_with("C.");
}

}  // namespace

TLocaleSettings ReadLocaleSettings() {
  TLocaleSettings settings;
  if (const std::lconv* numeric = std::localeconv()) {
    settings.ThousandsSep = numeric->thousands_sep ? numeric->thousands_sep : "";
    if (numeric->decimal_point && *numeric->decimal_point) {
      settings.DecimalPoint = numeric->decimal_point;
    }
  }
  if (const char* dateFormat = nl_langinfo(D_FMT);
      dateFormat && *dateFormat && !IsCLocale(std::setlocale(LC_TIME, nullptr))) {
    settings.DateFormat = FourDigitYears(dateFormat);
  }
  settings.TimeSep = TimeSeparatorOf(nl_langinfo(T_FMT));
  return settings;
}

}  // namespace quarrow
