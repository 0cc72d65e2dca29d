#pragma once

#include <string>

namespace quarrow {

// The locale's number and date settings as one value, so that formatting never reads global state
// and tests can pass any locale.
struct TLocaleSettings {
  std::string ThousandsSep;  // empty: digits are not grouped (the C locale)
  std::string DecimalPoint = ".";
  // The strftime pattern of the short date, its year in four digits; this one the C locale's.
  std::string DateFormat = "%Y-%m-%d";
  std::string TimeSep = ":";
};

// Reads the settings of the C library's current locale; call setlocale(LC_ALL, "") before. On
// Windows the user's settings (the short date picture turned into a strftime pattern). A short
// date with a two-digit year is given its year in four digits (FourDigitYears); the C locale's,
// %m/%d/%y, becomes %Y-%m-%d.
TLocaleSettings ReadLocaleSettings();

}  // namespace quarrow
