#include "actions/TrashTexts.h"

#include "engine/ShownPath.h"
#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

std::string Bytes(int64_t count, const TLocaleSettings& locale) {
  return FormatGrouped(count, 0, locale) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

std::string TrashQuestion(const TListedFile& file, const TLocaleSettings& locale) {
  return "Move this file to the trash?\n\n" + ShownPath(file.Path) + "\n" +
         Bytes(file.Size, locale) + (file.OnDisk ? " on disk" : "");
}

std::string TrashedNotice(const TListedFile& file, const TTrashOutcome& outcome,
                          const TLocaleSettings& locale) {
  const std::string moved = "Moved to the trash: " + ShownPath(file.Path) + " – ";
  if (outcome.OtherLinks) {
    return moved + "frees no space, other links to the file remain";
  }
  return moved + "frees " + Bytes(outcome.FreedBytes, locale) + " once the trash is emptied";
}

}  // namespace quarrow
