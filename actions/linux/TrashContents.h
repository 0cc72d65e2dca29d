#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "actions/linux/FileDescriptor.h"
#include "actions/linux/TrashFolder.h"
#include "platform/TrashFolders.h"

namespace quarrow {

// One trash folder of this user's, opened: the folder and its files/ and info/.
struct TUserTrash {
  std::string Path;  // for messages
  TFileDescriptor Folder;
  TFileDescriptor Files;
  TFileDescriptor Info;
};

// Where this user's trash folders on a drive are: the drive's top folder, and the home trash
// where it lies on that drive.
struct TTrashPlaces {
  std::string TopDir;     // the mount point, as the mount table gives it
  std::string HomeTrash;  // its path without links; empty where it is on another drive or missing
};

// The places for the drive that holds `path` (absolute).
TTrashPlaces TrashPlacesOf(const std::string& path, const std::string& homeTrash = HomeTrashPath());

// This user's trash folders at `places`: the home trash; in the top folder .Trash/$uid, only
// where .Trash is a real folder with the sticky bit, and .Trash-$uid. Each is a real folder of
// this user's on the top folder's filesystem, reached without following a link (the home trash's
// own path aside, which is the user's); files/ and info/ likewise. A trash that is missing is none;
// other users' trash is never opened.
std::vector<TUserTrash> UserTrashes(const TTrashPlaces& places);

// What the trash on a drive holds.
struct TTrashContents {
  std::string MountPoint;  // the drive's top folder
  int64_t Items = 0;       // entries of files/, as the desktop's trash lists them
  // The space on disk that emptying gives back: all that files/ holds, counted once per file, and
  // nothing for a file that still has links outside the trash.
  int64_t SpaceOnDisk = 0;
  // Folders in it that could not be read: the space is then at least SpaceOnDisk.
  int64_t Unread = 0;
};

TTrashContents TrashContentsOf(const TTrashPlaces& places);

}  // namespace quarrow
