#pragma once

#include <cstddef>
#include <string>

#include "platform/LocaleSettings.h"

namespace quarrow {

// The notice after a save: how many files the CSV at `fileName` now holds (its name shown as every
// name is); `runGoesOn` where the save came during a run, whose largest files found so far it
// holds.
std::string SavedNotice(size_t files, const std::string& fileName, bool runGoesOn,
                        const TLocaleSettings& locale);

}  // namespace quarrow
