#include "actions/TrashTexts.h"

#include "engine/ReportText.h"
#include "engine/SizeText.h"
#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

// How many paths a question or an error box names before it only counts the rest.
constexpr size_t kPathsNamed = 5;

std::string Shown(const std::string& path) {
  std::string shown;
  AppendShownPath(shown, path);
  return shown;
}

std::string Bytes(int64_t count, const TLocaleSettings& locale) {
  return FormatGrouped(count, 0, locale) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

std::string TrashQuestion(const TListedFile& file, const TLocaleSettings& locale) {
  return "Move this file to the trash?\n\n" + Shown(file.Path) + "\n" + Bytes(file.Size, locale) +
         (file.OnDisk ? " on disk" : "");
}

std::string TrashedNotice(const TListedFile& file, const TTrashOutcome& outcome,
                          const TLocaleSettings& locale) {
  const std::string moved = "Moved to the trash: " + Shown(file.Path) + " – ";
  if (outcome.OtherLinks) {
    return moved + "frees no space, other links to the file remain";
  }
  return moved + "frees " + Bytes(outcome.FreedBytes, locale) + " once the trash is emptied";
}

std::string TrashQuestion(const std::vector<TListedFile>& files, const TLocaleSettings& locale) {
  if (files.size() == 1) {
    return TrashQuestion(files.front(), locale);
  }
  std::string question = "Move these " +
                         FormatGrouped(static_cast<int64_t>(files.size()), 0, locale) +
                         " files to the trash?\n\n";
  int64_t total = 0;
  for (size_t at = 0; at < files.size(); ++at) {
    total += files[at].Size;
    if (at < kPathsNamed) {
      question += Shown(files[at].Path) + "\n";
    }
  }
  if (files.size() > kPathsNamed) {
    question += "and " +
                FormatGrouped(static_cast<int64_t>(files.size() - kPathsNamed), 0, locale) +
                " more\n";
  }
  const bool onDisk = !files.empty() && files.front().OnDisk;
  return question + "\n" + SizeText(total, locale) + " in all (" + Bytes(total, locale) +
         (onDisk ? " on disk)" : ")");
}

std::string TrashedNotice(size_t moved, int64_t freedBytes, const TLocaleSettings& locale) {
  return "Moved " + FormatGrouped(static_cast<int64_t>(moved), 0, locale) +
         (moved == 1 ? " file" : " files") + " to the trash – frees " + Bytes(freedBytes, locale) +
         " once the trash is emptied";
}

std::string NotMovedText(const std::vector<std::pair<std::string, std::string>>& pathsAndFailures,
                         size_t asked) {
  std::string text = std::to_string(pathsAndFailures.size()) + " of " + std::to_string(asked) +
                     (asked == 1 ? " file" : " files") + " could not be moved to the trash:\n";
  for (size_t at = 0; at < pathsAndFailures.size() && at < kPathsNamed; ++at) {
    text += "\n" + Shown(pathsAndFailures[at].first) + ": " + pathsAndFailures[at].second;
  }
  if (pathsAndFailures.size() > kPathsNamed) {
    text += "\nand " + std::to_string(pathsAndFailures.size() - kPathsNamed) + " more";
  }
  return text;
}

}  // namespace quarrow
