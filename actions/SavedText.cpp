/*
 * Words the notice after a save, in singular or plural: 1 file gives "Saved 1 file to list.csv". A
 * run that goes on is handled first, so the empty-list wording is left to a finished one.
 */
#include "actions/SavedText.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ShownPath.h"
#include "platform/NumberFormat.h"

namespace quarrow {

std::string SavedNotice(size_t files, const std::string& fileName, bool runGoesOn,
                        const TLocaleSettings& locale) {
  const std::string count = FormatGrouped(static_cast<int64_t>(files), 0, locale);
  const std::string into = " to " + ShownPath(fileName);
  if (runGoesOn) {
    return "Saved the " + count + (files == 1 ? " largest file" : " largest files") +
           " found so far" + into + "; the run goes on";
  }
  if (files == 0) {
    return "Saved an empty list" + into;
  }
  return "Saved " + count + (files == 1 ? " file" : " files") + into;
}

}  // namespace quarrow
