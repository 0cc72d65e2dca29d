#pragma once

#include <cstdint>
#include <string>

#include "actions/TrashFolder.h"

namespace quarrow {

// A file as the ranked list holds it: what Move to Trash expects to find at its path.
struct TListedFile {
  std::string Path;   // the exact path bytes
  int64_t Size = 0;   // as ranked: the file size, or the space on disk where OnDisk
  int64_t Mtime = 0;  // the last write, in seconds since the epoch
  bool OnDisk = false;
};

struct TTrashOutcome {
  // Why nothing was moved, for the error box; empty once the file is in the trash.
  std::string Failure;
  std::string TrashedAs;  // the file's path in the trash
  // The space on disk it gives back once the trash is emptied: none while other links hold it.
  int64_t FreedBytes = 0;
  bool OtherLinks = false;
};

// Moves the file to the trash of its own filesystem (see OpenTrashFor) as the freedesktop.org
// Trash standard has it: its information file is made first, then the file is renamed into
// the trash under a name no other file there has. Nothing moves when the path no longer holds a
// non-folder of the listed size and time. Nothing is ever copied or deleted; after a failure the
// file and the trash are as they were.
TTrashOutcome MoveToTrash(const TListedFile& file, const std::string& homeTrash = HomeTrashPath());

}  // namespace quarrow
