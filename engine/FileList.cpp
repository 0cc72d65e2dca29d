#include "engine/FileList.h"

#include "platform/DateText.h"

namespace quarrow {

void TFileList::Reset(int32_t maxFiles) {
  FEntries.clear();
  FMaxFiles = maxFiles > 0 ? static_cast<size_t>(maxFiles) : 0;
  FMinSize = 0;
}

void TFileList::Admit(int64_t size, int64_t mtime, std::string_view folderPath,
                      std::string_view name) {
  if (FMaxFiles == 0) {
    return;
  }
  const bool added =
      FEntries.insert(TEntryKey::Build(size, FormatDateText(mtime, *FLocale), folderPath, name))
          .second;
  // A duplicate leaves the list as it was: nothing is evicted for it.
  if (added && FEntries.size() > FMaxFiles) {
    FEntries.erase(FEntries.begin());
  }
  FMinSize = FEntries.begin()->Size();
}

}  // namespace quarrow
