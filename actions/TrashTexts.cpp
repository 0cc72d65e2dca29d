/*
 * Words the questions and notices around a move to the trash or a permanent delete. Both questions
 * end in the same path and size lines, while both notices choose between the space freed and one
 * fixed phrase for a file that has other links. The texts rest wholly on the listed file and the
 * outcome passed in; the disk is not consulted.
 */
#include "actions/TrashTexts.h"

#include "engine/ShownPath.h"
#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

// Only a count of exactly 1 takes the singular, so 0 reads "0 bytes".
std::string Bytes(int64_t count, const TLocaleSettings& locale) {
  return FormatGrouped(count, 0, locale) + (count == 1 ? " byte" : " bytes");
}

std::string FileAndSize(const TListedFile& file, const TLocaleSettings& locale) {
  return ShownPath(file.Path) + "\n" + Bytes(file.Size, locale) + (file.OnDisk ? " on disk" : "");
}

constexpr const char* kOtherLinks = "frees no space, other links to the file remain";

}  // namespace

std::string TrashQuestion(const TListedFile& file, const TLocaleSettings& locale) {
  return "Move this file to the trash?\n\n" + FileAndSize(file, locale);
}

std::string TrashedNotice(const TListedFile& file, const TTrashOutcome& outcome,
                          const TLocaleSettings& locale) {
  const std::string moved = "Moved to the trash: " + ShownPath(file.Path) + " – ";
  // FreedBytes stays out of this text: while another link holds the data, emptying the trash frees
  // nothing.
  if (outcome.OtherLinks) {
    return moved + kOtherLinks;
  }
  return moved + "frees " + Bytes(outcome.FreedBytes, locale) + " once the trash is emptied";
}

std::string DeleteQuestion(const TListedFile& file, const TLocaleSettings& locale) {
  return "This file cannot be moved to the trash: the desktop keeps no trash on this part of "
         "the system.\n\nDelete it permanently? It cannot be brought back.\n\n" +
         FileAndSize(file, locale);
}

std::string DeletedNotice(const TListedFile& file, const TDeleteOutcome& outcome,
                          const TLocaleSettings& locale) {
  const std::string deleted = "Deleted permanently: " + ShownPath(file.Path) + " – ";
  return deleted +
         (outcome.OtherLinks ? kOtherLinks : "frees " + Bytes(outcome.FreedBytes, locale));
}

}  // namespace quarrow
