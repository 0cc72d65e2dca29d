#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "engine/RunNews.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The texts every front end tells of a run, made here only, so that the windows and the terminal
// say the same thing in the same words.

// "1 file", "1,200 files": the count grouped, the noun in the singular where the count is one.
std::string CountText(int64_t count, std::string_view one, std::string_view many,
                      const TLocaleSettings& locale);

// "1 file examined", "12,345 files examined".
std::string FilesExaminedText(int64_t fileCount, const TLocaleSettings& locale);

// "1 folder could not be read", "1,200 folders could not be read".
std::string UnreadFoldersText(int64_t unreadFolders, const TLocaleSettings& locale);

// The notice line after a run: "Stopped after N files: the largest of those" for a stopped run
// ("Stopped after N files, as /media/usb was unmounted: ..." where `unmounted` names the drive
// that went), then the unread folders, joined by "; "; empty when there is neither.
std::string NoticeText(const TRunSummary& result, const TLocaleSettings& locale,
                       const std::string& unmounted = "");

// How a failure that cut a run or an action short reads, without a full stop: "Out of memory"
// for std::bad_alloc, else the failure's own text.
std::string FailureText(const std::exception& failure);

}  // namespace quarrow
