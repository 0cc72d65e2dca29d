#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "actions/ListedFile.h"
#include "actions/linux/PermanentDelete.h"
#include "actions/linux/Trash.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The question before a move: the file's path (as ShownPath shows it), its listed size, grouped,
// and what it frees once the trash is emptied (its space on disk; nothing while other links
// remain).
std::string TrashQuestion(const TListedFile& file, const TLocaleSettings& locale);

// The notice after a move: what was moved, and the space that emptying the trash gives back.
std::string TrashedNotice(const TListedFile& file, const TTrashOutcome& outcome,
                          const TLocaleSettings& locale);

// The question where the desktop's trash cannot hold the file (see DesktopTrashHolds), for the
// button "Delete Permanently": why there is no trash, then the file and its size as in
// TrashQuestion, and what deleting frees.
std::string DeleteQuestion(const TListedFile& file, const TLocaleSettings& locale);

// The notice after a permanent delete: what was deleted, and the space it gave back.
std::string DeletedNotice(const TListedFile& file, const TDeleteOutcome& outcome,
                          const TLocaleSettings& locale);

// The questions before moving or deleting several files at once: how many, the first few paths,
// the total size and what they free. For one file, the questions above.
std::string TrashQuestion(const std::vector<TListedFile>& files, const TLocaleSettings& locale);
std::string DeleteQuestion(const std::vector<TListedFile>& files, const TLocaleSettings& locale);
// For "Delete Permanently" where the trash has no room (see TrashHasRoom, TTrashOutcome::NoRoom).
std::string TrashFullQuestion(const std::vector<TListedFile>& files, const TLocaleSettings& locale);

// The notices after moving or deleting several files: how many, and the space it gives back.
std::string TrashedNotice(size_t moved, int64_t freedBytes, const TLocaleSettings& locale);
std::string DeletedNotice(size_t deleted, int64_t freedBytes, const TLocaleSettings& locale);

// For the error box: the files of `asked` that were left as they were, each with why.
std::string NotMovedText(const std::vector<std::pair<std::string, std::string>>& pathsAndFailures,
                         size_t asked);

}  // namespace quarrow
