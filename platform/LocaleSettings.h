#pragma once

#include <string>

namespace quarrow {

// The locale's number and date settings as one value, so that formatting never reads global state
// and tests can pass any locale.
struct TLocaleSettings {
  std::string ThousandsSep;  // empty: digits are not grouped (the C locale)
  std::string DecimalPoint = ".";
  std::string DateFormat = "%m/%d/%y";  // strftime pattern of the short date
  std::string TimeSep = ":";
};

// Reads the settings of the C library's current locale; call setlocale(LC_ALL, "") before. On
// Windows the user's settings (the short date picture turned into a strftime pattern).
TLocaleSettings ReadLocaleSettings();

}  // namespace quarrow
