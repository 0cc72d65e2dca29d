#pragma once

#include <string>

#include "engine/RunObserver.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The live progress line of the terminal and of the Windows window: files examined, the share of
// the expected entries seen (capped below 100 % until the walk ends; left out when the total is
// unknown), the folder.
std::string ProgressText(const TScanProgress& progress, const TLocaleSettings& locale);

// The Linux window's, whose progress bar shows the share: files examined, the time since the
// start as minutes and seconds, the folder ("12 files examined in 1:05  /home/").
std::string TimedProgressText(const TScanProgress& progress, double seconds,
                              const TLocaleSettings& locale);

}  // namespace quarrow
