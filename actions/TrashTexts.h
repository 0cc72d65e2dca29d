#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "actions/Trash.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The question before a move: the file's path (control characters shown as '?') and its listed
// size, grouped.
std::string TrashQuestion(const TListedFile& file, const TLocaleSettings& locale);

// The notice after a move: what was moved, and the space that emptying the trash gives back.
std::string TrashedNotice(const TListedFile& file, const TTrashOutcome& outcome,
                          const TLocaleSettings& locale);

// The question before moving several files: how many, the first few paths and the total size.
std::string TrashQuestion(const std::vector<TListedFile>& files, const TLocaleSettings& locale);

// The notice after moving several files: how many, and the space emptying the trash gives back.
std::string TrashedNotice(size_t moved, int64_t freedBytes, const TLocaleSettings& locale);

// For the error box: the files of `asked` that were not moved, each with why.
std::string NotMovedText(const std::vector<std::pair<std::string, std::string>>& pathsAndFailures,
                         size_t asked);

}  // namespace quarrow
