/*
 * Reads the user's number, date and time settings from Windows as UTF-8. An empty decimal, date or
 * time setting leaves the default of TLocaleSettings in place, while the thousands separator is
 * taken even when empty.
 */
#include "platform/LocaleSettings.h"

#include <windows.h>

#include "platform/DatePattern.h"
#include "platform/windows/WideText.h"

namespace quarrow {

namespace {

// The user's setting, or nothing when the system gives none.
std::string UserSetting(LCTYPE type) {
  wchar_t value[128];
  const int length = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, value, std::size(value));
  // The length includes the terminating null: 2 for "," leaves one character, 1 is an empty value
  // and 0 a failure.
  return length > 1 ? Utf8FromWide(std::wstring_view(value, static_cast<size_t>(length - 1)))
                    : std::string();
}

}  // namespace

TLocaleSettings ReadLocaleSettings() {
  TLocaleSettings settings;
  settings.ThousandsSep = UserSetting(LOCALE_STHOUSAND);
  if (std::string decimal = UserSetting(LOCALE_SDECIMAL); !decimal.empty()) {
    settings.DecimalPoint = std::move(decimal);
  }
  if (const std::string picture = UserSetting(LOCALE_SSHORTDATE); !picture.empty()) {
    settings.DateFormat = FourDigitYears(PatternOfDatePicture(picture));
  }
  if (std::string timeSep = UserSetting(LOCALE_STIME); !timeSep.empty()) {
    settings.TimeSep = std::move(timeSep);
  }
  return settings;
}

}  // namespace quarrow
