/*
 * Builds the two progress lines from a scan's counters, both starting with the files examined and
 * ending with the folder.
 */
#include "engine/ProgressText.h"

#include <algorithm>
#include <cstdint>

#include "engine/RunTexts.h"
#include "engine/ShownPath.h"
#include "platform/NumberFormat.h"

namespace quarrow {

std::string ProgressText(const TScanProgress& progress, const TLocaleSettings& locale) {
  std::string text = FilesExaminedText(progress.FileCount, locale);
  if (progress.ExpectedEntries > 0) {
    // More entries may be seen than were expected: 250 of 200 would give 125, and shows as 99.
    const double share = std::min(99.0, 100.0 * static_cast<double>(progress.EntriesSeen) /
                                            static_cast<double>(progress.ExpectedEntries));
    text += " (" + FormatFixed(share, 0, 0, locale) + " %)";
  }
  text += "  ";
  AppendShownPath(text, progress.Folder);
  return text;
}

std::string TimedProgressText(const TScanProgress& progress, double seconds,
                              const TLocaleSettings& locale) {
  // Fractions are cut and a negative time counts as 0; minutes run on past the hour, so 3725.9
  // seconds reads 62:05.
  const auto whole = static_cast<int64_t>(std::max(seconds, 0.0));
  std::string text = FilesExaminedText(progress.FileCount, locale) + " in " +
                     std::to_string(whole / 60) + ":" + (whole % 60 < 10 ? "0" : "") +
                     std::to_string(whole % 60) + "  ";
  AppendShownPath(text, progress.Folder);
  return text;
}

}  // namespace quarrow
