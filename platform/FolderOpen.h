#pragma once

#include <optional>
#include <string>

#include "platform/DirEntry.h"

namespace quarrow {

// Opens a folder for reading its entries, as TFolderReader does: without following a symbolic
// link in the last component unless asked to, piece by piece for paths of PATH_MAX bytes or more,
// and only when it is still the `expected` folder. Returns the descriptor, which the caller
// closes, or -1.
int OpenFolder(const std::string& folderPath, std::optional<TFileIdentity> expected,
               TLinkPolicy links);

}  // namespace quarrow
