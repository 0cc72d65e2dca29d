#pragma once

// Move to the bin: what a front end calls to move a listed file (see actions/ListedFile.h) where
// the user can still get it back. On either platform only the file that was listed goes: the path
// must still hold a non-folder of the listed size and time, checked at the moment of the move,
// and nothing is moved otherwise; the question before it and the notice after it are made here
// too, so that the window only shows them.
// - Linux: the freedesktop.org trash of the file's own filesystem (MoveToTrash); where the
//   desktop keeps no trash that shows the file (DesktopTrashHolds), Delete Permanently instead
//   (DeletePermanently), each with its question and notice (TrashTexts.h).
// - Windows: the Recycle Bin through the shell's file operation, with undo (MoveToRecycleBin,
//   after ListedFileIdentity), and its question and notice.
#if defined(_WIN32)
#include "actions/windows/RecycleBin.h"  // IWYU pragma: export
#else
#include "actions/linux/PermanentDelete.h"  // IWYU pragma: export
#include "actions/linux/Trash.h"            // IWYU pragma: export
#include "actions/linux/TrashTexts.h"       // IWYU pragma: export
#endif
