#pragma once

#include <string>
#include <utility>

#include "platform/LocaleSettings.h"

namespace quarrow::test {

// The C locale's settings with other separators, as a user's locale would give them.
inline TLocaleSettings Locale(std::string thousands, std::string decimal) {
  TLocaleSettings locale;
  locale.ThousandsSep = std::move(thousands);
  locale.DecimalPoint = std::move(decimal);
  return locale;
}

}  // namespace quarrow::test
