#pragma once

#include <string>

#include "actions/Trash.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The question before a move: the file's path (as ShownPath shows it) and its listed
// size, grouped.
std::string TrashQuestion(const TListedFile& file, const TLocaleSettings& locale);

// The notice after a move: what was moved, and the space that emptying the trash gives back.
std::string TrashedNotice(const TListedFile& file, const TTrashOutcome& outcome,
                          const TLocaleSettings& locale);

}  // namespace quarrow
