/*
 * Words what the user reads before and after a drive's trash is emptied. The line and the question
 * draw on the contents as counted beforehand, the notice and the error text on the result of the
 * emptying. Counts are grouped for the locale, and paths pass through ShownPath before they are
 * shown.
 */
#include "actions/linux/EmptyTrashTexts.h"

#include <cstddef>
#include <vector>

#include "engine/ShownPath.h"
#include "engine/SizeText.h"
#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

// How many failures the error box names before it only counts the rest.
constexpr size_t kFailuresNamed = 5;

std::string Items(int64_t count, const TLocaleSettings& locale) {
  return FormatGrouped(count, 0, locale) + (count == 1 ? " item" : " items");
}

}  // namespace

std::string TrashLineText(const TTrashContents& contents, const TLocaleSettings& locale) {
  // Once anything went unread the sum is only a lower bound, hence "at least"; the question below
  // does the same.
  return "Trash on this drive: " + Items(contents.Items, locale) + ", " +
         (contents.Unread > 0 ? "at least " : "") + SizeText(contents.SpaceOnDisk, locale);
}

std::string EmptyTrashQuestion(const TTrashContents& contents, const TLocaleSettings& locale) {
  return "Empty the trash on " + ShownPath(contents.MountPoint) + "?\n\n" +
         (contents.Items == 1 ? "Its 1 item takes "
                              : "Its " + Items(contents.Items, locale) + " take ") +
         (contents.Unread > 0 ? "at least " : "") + SizeText(contents.SpaceOnDisk, locale) + " (" +
         ExactSizeText(contents.SpaceOnDisk, locale) +
         ") on disk.\nThey are deleted permanently: this cannot be undone.";
}

// The freed space comes from the caller, as the result of the emptying supplies only the count
// here.
std::string EmptiedNotice(const std::string& mountPoint, const TTrashEmptied& emptied,
                          int64_t freedBytes, const TLocaleSettings& locale) {
  return "Emptied the trash on " + ShownPath(mountPoint) + ": " + Items(emptied.Removed, locale) +
         " deleted, " + SizeText(freedBytes, locale) + " freed";
}

std::string NotEmptiedText(const TTrashEmptied& emptied, const TLocaleSettings& locale) {
  const size_t count = emptied.Failures.size();
  std::string text = "The trash could not be emptied wholly: " +
                     FormatGrouped(static_cast<int64_t>(count), 0, locale) +
                     (count == 1 ? " entry was left:\n\n" : " entries were left:\n\n");
  // Stops at whichever comes first, the end of the failures or the naming limit, so a short list
  // is named in full.
  for (size_t at = 0; at < count && at < kFailuresNamed; ++at) {
    text += ShownPath(emptied.Failures[at].first) + ": " + emptied.Failures[at].second + "\n";
  }
  // With 7 failures, five are named above and this adds "and 2 more"; with exactly 5 it adds
  // nothing.
  if (count > kFailuresNamed) {
    text +=
        "and " + FormatGrouped(static_cast<int64_t>(count - kFailuresNamed), 0, locale) + " more\n";
  }
  return text;
}

}  // namespace quarrow
