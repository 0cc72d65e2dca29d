#include "engine/ProgressText.h"

#include <algorithm>

#include "engine/ShownPath.h"
#include "platform/NumberFormat.h"

namespace quarrow {

std::string ProgressText(const TScanProgress& progress, const TLocaleSettings& locale) {
  std::string text = FormatGrouped(progress.FileCount, 0, locale) + " files examined";
  if (progress.ExpectedEntries > 0) {
    const double share = std::min(99.0, 100.0 * static_cast<double>(progress.EntriesSeen) /
                                            static_cast<double>(progress.ExpectedEntries));
    text += " (" + FormatFixed(share, 0, 0, locale) + " %)";
  }
  text += "  ";
  AppendShownPath(text, progress.Folder);
  return text;
}

}  // namespace quarrow
