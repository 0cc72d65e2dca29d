#pragma once

#include <string>
#include <vector>

#include "platform/DirEntry.h"

namespace quarrow {

// One trash folder (holding files/ and info/), by path and by the identity it had when found.
struct TTrashPlace {
  std::string Path;
  TFileIdentity Identity;
};

// The desktop's trash folders of the user who runs the program on the mount that holds `rootPath`
// (freedesktop.org Trash standard), those that exist: the home trash ($XDG_DATA_HOME/Trash
// where XDG_DATA_HOME is an absolute path, else ~/.local/share/Trash) where it lies on that mount,
// and in the mount's top folder .Trash/$uid, where .Trash is a real folder with the sticky bit,
// and .Trash-$uid, each a real folder of the user's. None on Windows, whose bins go by name.
std::vector<TTrashPlace> OwnTrashFolders(const std::string& rootPath);

// The home trash: $XDG_DATA_HOME/Trash where XDG_DATA_HOME is an absolute path, else
// ~/.local/share/Trash (Linux only).
std::string HomeTrashPath();

}  // namespace quarrow
