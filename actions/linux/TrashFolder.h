#pragma once

#include <sys/types.h>

#include <string>

#include "actions/linux/FileDescriptor.h"
#include "platform/MountTable.h"
#include "platform/TrashFolders.h"

namespace quarrow {

// A trash folder opened for a file: its files/ and info/ folders, and how the file's original
// path is written in its information file.
struct TTrashFolder {
  std::string Path;    // the trash folder, for messages
  std::string TopDir;  // what original paths are relative to; empty where they are absolute
  TFileDescriptor Files;
  TFileDescriptor Info;
};

// Which trash takes the files of the folder `realFolder` (a path without links, as realpath gives
// it) on `device`: the home trash when the folder is on its mount; else the trash in the top folder
// of the folder's mount, which the desktop shows only where that mount is none of the system's own.
struct TTrashChoice {
  bool Home = false;
  TMount Mount;  // the folder's mount
  bool DesktopShows = true;
};
TTrashChoice ChooseTrashFor(const std::string& realFolder, dev_t device,
                            const std::string& homeTrash);

// Opens, making what is missing, the trash chosen: the home trash; or in the top folder,
// .Trash/$uid where .Trash is a real folder with the sticky bit, failing that .Trash-$uid, each a
// real folder of this user's. Never a trash on another filesystem than `device`. Returns 0, or the
// errno of the step that failed.
int OpenTrash(const TTrashChoice& choice, dev_t device, const std::string& homeTrash,
              TTrashFolder& trash);

}  // namespace quarrow
