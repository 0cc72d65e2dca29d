/*
 * Builds the wording of a run's counts, notices and failures. The count texts all go through
 * CountText, which groups the digits and picks the noun.
 */
#include "engine/RunTexts.h"

#include <new>

#include "engine/ShownPath.h"
#include "platform/NumberFormat.h"

namespace quarrow {

std::string CountText(int64_t count, std::string_view one, std::string_view many,
                      const TLocaleSettings& locale) {
  std::string text = FormatGrouped(count, 0, locale);
  text += ' ';
  // Only exactly 1 takes the singular; 0 reads "0 files".
  text += count == 1 ? one : many;
  return text;
}

std::string FilesExaminedText(int64_t fileCount, const TLocaleSettings& locale) {
  return CountText(fileCount, "file", "files", locale) + " examined";
}

std::string UnreadFoldersText(int64_t unreadFolders, const TLocaleSettings& locale) {
  return CountText(unreadFolders, "folder", "folders", locale) + " could not be read";
}

std::string NoticeText(const TRunSummary& result, const TLocaleSettings& locale,
                       const std::string& unmounted) {
  std::string notice;
  if (result.Stopped) {
    // Stopped after 1200 files with 3 folders unread, it reads "Stopped after 1,200 files: the
    // largest of those; 3 folders could not be read" where the locale groups with commas.
    notice = "Stopped after " + CountText(result.FileCount, "file", "files", locale) +
             (unmounted.empty() ? "" : ", as " + ShownPath(unmounted) + " was unmounted") +
             ": the largest of those";
  }
  if (result.UnreadFolders != 0) {
    notice += (notice.empty() ? "" : "; ") + UnreadFoldersText(result.UnreadFolders, locale);
  }
  return notice;
}

std::string FailureText(const std::exception& failure) {
  // Told by type, since what() of std::bad_alloc is worded differently by each standard library.
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
    return "Out of memory";
  }
  return failure.what();
}

}  // namespace quarrow
