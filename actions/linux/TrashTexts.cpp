#include "actions/linux/TrashTexts.h"

#include <cstdint>

#include "engine/ShownPath.h"
#include "engine/SizeText.h"
#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

// How many paths a question or an error box names before it only counts the rest.
constexpr size_t kPathsNamed = 5;

std::string Bytes(int64_t count, const TLocaleSettings& locale) {
  return FormatGrouped(count, 0, locale) + (count == 1 ? " byte" : " bytes");
}

std::string FileAndSize(const TListedFile& file, const TLocaleSettings& locale) {
  return ShownPath(file.Path) + "\n" + Bytes(file.Size, locale) + (file.OnDisk ? " on disk" : "");
}

constexpr const char* kOtherLinks = "frees no space, other links to the file remain";

// "N files", the first few of them by path, and their total size.
std::string FilesAndTotal(const std::vector<TListedFile>& files, const TLocaleSettings& locale) {
  std::string text;
  int64_t total = 0;
  for (size_t at = 0; at < files.size(); ++at) {
    total += files[at].Size;
    if (at < kPathsNamed) {
      text += ShownPath(files[at].Path) + "\n";
    }
  }
  if (files.size() > kPathsNamed) {
    text += "and " + FormatGrouped(static_cast<int64_t>(files.size() - kPathsNamed), 0, locale) +
            " more\n";
  }
  const bool onDisk = !files.empty() && files.front().OnDisk;
  return text + "\n" + SizeText(total, locale) + " in all (" + Bytes(total, locale) +
         (onDisk ? " on disk)" : ")");
}

std::string Files(size_t count, const TLocaleSettings& locale) {
  return FormatGrouped(static_cast<int64_t>(count), 0, locale) + (count == 1 ? " file" : " files");
}

}  // namespace

std::string TrashQuestion(const TListedFile& file, const TLocaleSettings& locale) {
  return "Move this file to the trash?\n\n" + FileAndSize(file, locale);
}

std::string TrashedNotice(const TListedFile& file, const TTrashOutcome& outcome,
                          const TLocaleSettings& locale) {
  const std::string moved = "Moved to the trash: " + ShownPath(file.Path) + " – ";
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

std::string TrashQuestion(const std::vector<TListedFile>& files, const TLocaleSettings& locale) {
  if (files.size() == 1) {
    return TrashQuestion(files.front(), locale);
  }
  return "Move these " + Files(files.size(), locale) + " to the trash?\n\n" +
         FilesAndTotal(files, locale);
}

std::string DeleteQuestion(const std::vector<TListedFile>& files, const TLocaleSettings& locale) {
  if (files.size() == 1) {
    return DeleteQuestion(files.front(), locale);
  }
  return "These " + Files(files.size(), locale) +
         " cannot be moved to the trash: the desktop keeps no trash on this part of the "
         "system.\n\nDelete them permanently? They cannot be brought back.\n\n" +
         FilesAndTotal(files, locale);
}

std::string TrashedNotice(size_t moved, int64_t freedBytes, const TLocaleSettings& locale) {
  return "Moved " + Files(moved, locale) + " to the trash – frees " + Bytes(freedBytes, locale) +
         " once the trash is emptied";
}

std::string DeletedNotice(size_t deleted, int64_t freedBytes, const TLocaleSettings& locale) {
  return "Deleted " + Files(deleted, locale) + " permanently – frees " + Bytes(freedBytes, locale);
}

std::string NotMovedText(const std::vector<std::pair<std::string, std::string>>& pathsAndFailures,
                         size_t asked) {
  std::string text = std::to_string(pathsAndFailures.size()) + " of " + std::to_string(asked) +
                     (asked == 1 ? " file" : " files") + " were left as they were:\n";
  for (size_t at = 0; at < pathsAndFailures.size() && at < kPathsNamed; ++at) {
    text += "\n" + ShownPath(pathsAndFailures[at].first) + ": " + pathsAndFailures[at].second;
  }
  if (pathsAndFailures.size() > kPathsNamed) {
    text += "\nand " + std::to_string(pathsAndFailures.size() - kPathsNamed) + " more";
  }
  return text;
}

}  // namespace quarrow
