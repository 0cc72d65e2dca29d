#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileList.h"
#include "engine/SavedList.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// How a listed file stands against the saved list, matched by its exact path bytes.
enum class TChange {
  New,  // not in the saved list
  Grew,
  Shrank,
  Same,      // the same size
  Replaced,  // written before the saved file was: another file now has its path
};

struct TEntryChange {
  TChange Change = TChange::New;
  // The size less the saved size; a new file's whole size.
  int64_t Growth = 0;
};

struct TListComparison {
  // One for each entry of the list, in the order of Entries() (smallest first).
  std::vector<TEntryChange> Changes;
  // The saved files that the list does not hold, as indexes into the saved list, in its order:
  // gone, or no longer among the largest.
  std::vector<size_t> Unlisted;
  // The growth of all listed files together.
  int64_t TotalGrowth = 0;
};

// The last write a saved date field names, in seconds since the epoch, at the start of its
// minute; null where it cannot be read back.
using TSavedTime = std::function<std::optional<int64_t>(std::string_view dateField)>;

// Compares the ranked list with a saved one. A file whose size is unchanged but whose last write
// lies before the saved one's minute is Replaced; so is one that grew or shrank so.
TListComparison CompareWithSaved(const TFileList& list, const TSavedList& saved,
                                 const TSavedTime& savedTime);

// "new", "+1,024", "-3", "same", "replaced": the change as the report's column gives it.
std::string ChangeText(const TEntryChange& change, const TLocaleSettings& locale);

}  // namespace quarrow
