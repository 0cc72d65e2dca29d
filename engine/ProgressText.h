#pragma once

#include <string>

#include "engine/RunObserver.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The live progress line both front ends show: files examined, the share of the expected entries
// seen (capped below 100 % until the walk ends; left out when the total is unknown), the folder.
std::string ProgressText(const TScanProgress& progress, const TLocaleSettings& locale);

}  // namespace quarrow
