#pragma once

#include <cstdint>
#include <string>

#include "actions/linux/TrashContents.h"
#include "actions/linux/TrashEmpty.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The window's line on what the drive's trash holds: "Trash on this drive: 12 items, 1.2 GB".
std::string TrashLineText(const TTrashContents& contents, const TLocaleSettings& locale);

// The question before emptying, for the button "Empty Trash": the drive, the count of items and
// the space they take, and that they go for good.
std::string EmptyTrashQuestion(const TTrashContents& contents, const TLocaleSettings& locale);

// The notice after emptying: how many items went and the space given back.
std::string EmptiedNotice(const std::string& mountPoint, const TTrashEmptied& emptied,
                          int64_t freedBytes, const TLocaleSettings& locale);

// For the error box: what was left in the trash, the first few by path, each with why.
std::string NotEmptiedText(const TTrashEmptied& emptied, const TLocaleSettings& locale);

}  // namespace quarrow
