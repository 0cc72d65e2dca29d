#pragma once

#include <string>

#include "actions/PermanentDelete.h"
#include "actions/Trash.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The question before a move: the file's path (as ShownPath shows it) and its listed
// size, grouped.
std::string TrashQuestion(const TListedFile& file, const TLocaleSettings& locale);

// The notice after a move: what was moved, and the space that emptying the trash gives back.
std::string TrashedNotice(const TListedFile& file, const TTrashOutcome& outcome,
                          const TLocaleSettings& locale);

// The question where the desktop's trash cannot hold the file (see DesktopTrashHolds), for the
// button "Delete Permanently": why there is no trash, then the file and its size as in
// TrashQuestion.
std::string DeleteQuestion(const TListedFile& file, const TLocaleSettings& locale);

// The notice after a permanent delete: what was deleted, and the space it gave back.
std::string DeletedNotice(const TListedFile& file, const TDeleteOutcome& outcome,
                          const TLocaleSettings& locale);

}  // namespace quarrow
