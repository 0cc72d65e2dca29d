#pragma once

#include <cstdint>
#include <string>

#include "actions/ListedFile.h"
#include "actions/linux/TrashFolder.h"
#include "platform/TrashFolders.h"

namespace quarrow {

struct TTrashOutcome {
  // Why nothing was moved, for the error box; empty once the file is in the trash.
  std::string Failure;
  std::string TrashedAs;  // the file's path in the trash
  // The space on disk it gives back once the trash is emptied: none while other links hold it.
  int64_t FreedBytes = 0;
  bool OtherLinks = false;
  bool InLowerLayer = false;  // of an overlay: emptying the trash frees nothing
  // The failure was the trash's want of room (no space or quota left for its information or the
  // move): Delete Permanently, which needs none, can still free the file's space.
  bool NoRoom = false;
};

// Whether the desktop's trash can hold the file at `path`: false where MoveToTrash would need a
// trash in the top folder of a system-internal mount (a tmpfs, say), which the desktop neither
// shows nor empties. True where that cannot be told (the file is gone): the move then says why.
bool DesktopTrashHolds(const std::string& path, const std::string& homeTrash = HomeTrashPath());

// Whether the filesystem of the file at `path`, which holds its trash, has a block and an inode
// left for the trash's information file; true where that cannot be told.
bool TrashHasRoom(const std::string& path);

// Moves the file to the trash of its own filesystem (see ChooseTrashFor) as the freedesktop.org
// Trash standard has it: its information file is made first, then the file is renamed into
// the trash under a name no other file there has. Nothing moves when the path no longer holds a
// non-folder of the listed size and time (and identity, where listed), nor where the desktop's
// trash cannot hold it. What was moved is checked to be the file checked at the path: another
// file that took the name meanwhile is put back. Nothing is ever copied or deleted; after a
// failure the file and the trash are as they were.
TTrashOutcome MoveToTrash(const TListedFile& file, const std::string& homeTrash = HomeTrashPath());

}  // namespace quarrow
