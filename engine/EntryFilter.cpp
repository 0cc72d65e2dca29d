/*
 * Sorts one directory entry into passed over, entered or listed; the name tests come before the
 * folder test, so a plain file named like a recycle bin is passed over too.
 */
#include <cstddef>
#include <span>

#include "engine/EntryFilter.h"

#include "platform/BinNames.h"
#include "platform/DirEntry.h"

namespace quarrow {

namespace {

// Folds only a-z of `name`, so `upper` must hold no small letters: "Recycled" matches "RECYCLED",
// while "recycled2" already fails on its length.
bool EqualsUpperCased(std::string_view name, std::string_view upper) {
  if (name.size() != upper.size()) {
    return false;
  }
  for (size_t i = 0; i < name.size(); ++i) {
    const char c =
        name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
    if (c != upper[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

TEntryKind ClassifyEntry(std::string_view name, bool isFolder, uint64_t device,
                         uint64_t rootDevice) {
  if (name.empty() || IsDotOrDotDot(name) || EqualsUpperCased(name, "RECYCLED") ||
      EqualsUpperCased(name, "$RECYCLE")) {
    return TEntryKind::PassOver;
  }
  for (const std::string_view bin : RecycleBinNames()) {
    if (EqualsUpperCased(name, bin)) {
      return TEntryKind::PassOver;
    }
  }
  if (!isFolder) {
    return TEntryKind::File;
  }
  return device == rootDevice ? TEntryKind::Folder : TEntryKind::PassOver;
}

}  // namespace quarrow
