#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/FileList.h"
#include "engine/ListComparison.h"
#include "engine/SavedList.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The saved list in `fileName`. Where it cannot be read, or holds no such list, Error says why
// after the file's name as shown safely: "old.csv: No such file or directory", "old.csv, line 7:
// the size is not a number of bytes".
TSavedList ReadSavedList(const std::string& fileName);

// A run compared with a saved list: the saved files that the list does not hold are split into
// those gone from the disk and those that are there still, no longer among the largest.
struct TComparedRun {
  TListComparison Comparison;
  std::vector<size_t> Gone;  // indexes into the saved list, in its order
  size_t NoLongerListed = 0;
};

// Dates of the saved list are read back with `locale`, which should be the one it was saved in.
TComparedRun CompareRunWithSaved(const TFileList& list, const TSavedList& saved,
                                 const TLocaleSettings& locale);

}  // namespace quarrow
