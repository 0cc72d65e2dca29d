#pragma once

#include <cstdint>
#include <string>

#include "actions/ListedFile.h"

namespace quarrow {

struct TDeleteOutcome {
  // Why nothing was deleted, for the error box; empty once the file is gone.
  std::string Failure;
  // The space on disk it gave back: none while other links hold it.
  int64_t FreedBytes = 0;
  bool OtherLinks = false;
  bool InLowerLayer = false;  // of an overlay: only hidden, nothing freed
};

// Deletes the listed file for good, for where the desktop's trash cannot hold it (see
// DesktopTrashHolds) or has no room. Only the file checked at the path goes: it is first moved
// into a folder of this user's made beside it, where no one else can change a name, checked there
// to be the file checked, and only then removed; another file that took its name meanwhile is put
// back. Where that folder cannot be made, or the file moved into it, for want of room (a full
// drive, no inode left), and for a file in an overlay's lower layer (or one whose layer cannot be
// told), which a rename would first copy up, it needs no room at all: the name is checked
// to hold the file checked and removed at once, which leaves another process that may write to the
// folder a window of two system calls. Nothing happens when the path no longer holds a non-folder
// of the listed size and time (and identity, where listed).
TDeleteOutcome DeletePermanently(const TListedFile& file);

}  // namespace quarrow
