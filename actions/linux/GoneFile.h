#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/LocaleSettings.h"

namespace quarrow {

// Whether a listed file's path still leads to an entry: 0 where it does; else the errno that says
// why not (ENOENT or ENOTDIR where the file or a folder on its way is gone, EIO or ENOTCONN where
// its drive fails). An action then tells the user at once instead of asking or acting.
int GoneError(const std::string& path);

// For the error box: the files of `gone` (path and GoneError) that an action on `selected` files
// passed over, the first few by path.
std::string GoneText(const std::vector<std::pair<std::string, int>>& gone, size_t selected,
                     const TLocaleSettings& locale);

}  // namespace quarrow
