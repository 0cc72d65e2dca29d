#pragma once

#include <string>
#include <vector>

#include "platform/DirEntry.h"

namespace quarrow {

// The desktop's trash folders of the user who runs the program that a walk of `rootPath` may meet
// (freedesktop.org Trash specification): the home trash ($XDG_DATA_HOME/Trash where XDG_DATA_HOME
// is an absolute path, else ~/.local/share/Trash), and in the top folder of the root's mount
// .Trash-$uid and, where .Trash is a real folder with the sticky bit, .Trash/$uid, each a real
// folder of the user's. Those that exist, by identity; none on Windows, whose bins go by name.
std::vector<TFileIdentity> OwnTrashFolders(const std::string& rootPath);

}  // namespace quarrow
