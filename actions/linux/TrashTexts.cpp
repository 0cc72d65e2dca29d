/*
 * Words the questions, notices and error box for trashing and deleting files. Texts on one file
 * are built from FileAndSize and FreesLine, those on several from FilesAndTotal. Questions state
 * what ReleasableBytes expects of the listed files, while notices state what the caller passes in
 * after the action. The functions only build strings, and sizes and counts are formatted by the
 * locale except in NotMovedText.
 */
#include "actions/linux/TrashTexts.h"

#include <cstdint>

#include "engine/ShownPath.h"
#include "engine/SizeText.h"
#include "platform/NumberFormat.h"

namespace quarrow {

namespace {

// How many paths a question or an error box names before it only counts the rest.
constexpr size_t kPathsNamed = 5;

// Only exactly 1 takes the singular; 0 gives "0 bytes".
std::string Bytes(int64_t count, const TLocaleSettings& locale) {
  return FormatGrouped(count, 0, locale) + (count == 1 ? " byte" : " bytes");
}

// Pieces of sentences, without capital or full stop, because they are put after a dash or a colon.
// kOnceEmptied brings its own leading space, so an empty `later` leaves no gap before the
// punctuation.
constexpr const char* kOtherLinks = "frees no space, other links to the file remain";
constexpr const char* kOnceEmptied = " once the trash is emptied";
constexpr const char* kLowerLayer = "the file lies in a read-only lower layer of the overlay";

// What the action would give back, where it gives back anything once done (`later` says when).
std::string FreesLine(const TListedFile& file, const char* later, const TLocaleSettings& locale) {
  // The first reason that applies is the only one given: a file with several links in a lower
  // layer is explained by its links.
  if (file.Links > 1) {
    return "It frees no space: other links to the file remain.";
  }
  if (file.Layer == TOverlayLayer::Lower) {
    return std::string("It frees no space: ") + kLowerLayer + ".";
  }
  // Where the layer is not known, the figure is an upper limit, and the sentence names the case in
  // which nothing is freed.
  if (file.Layer == TOverlayLayer::Unknown) {
    return "It frees at most " + Bytes(ReleasableBytes(file), locale) + " on disk" + later +
           ": nothing where " + kLowerLayer + ".";
  }
  return "It frees " + Bytes(ReleasableBytes(file), locale) + " on disk" + later + ".";
}

std::string FileAndSize(const TListedFile& file, const char* later, const TLocaleSettings& locale) {
  // Three lines: the path, the listed size, and what the action frees. The size and the freed
  // space are separate figures and may differ.
  return ShownPath(file.Path) + "\n" + Bytes(file.Size, locale) + (file.OnDisk ? " on disk" : "") +
         "\n" + FreesLine(file, later, locale);
}

// "N files", the first few of them by path, their total size and what they free.
std::string FilesAndTotal(const std::vector<TListedFile>& files, const char* later,
                          const TLocaleSettings& locale) {
  std::string text;
  int64_t total = 0;
  for (size_t at = 0; at < files.size(); ++at) {
    // Each file counts towards the total, also those past the first five, whose paths are not
    // shown.
    total += files[at].Size;
    if (at < kPathsNamed) {
      text += ShownPath(files[at].Path) + "\n";
    }
  }
  // Seven files give five paths and "and 2 more"; exactly five give no such line.
  if (files.size() > kPathsNamed) {
    text += "and " + FormatGrouped(static_cast<int64_t>(files.size() - kPathsNamed), 0, locale) +
            " more\n";
  }
  // The first file's flag speaks for the whole list, so the files should all have been listed by
  // the same kind of size. The check for an empty list keeps front() valid.
  const bool onDisk = !files.empty() && files.front().OnDisk;
  const TReleasable freed = ReleasableBytes(files);
  // The sentence stays open here: the clauses on links and on the lower layer may follow, each
  // after a semicolon, and the full stop comes with the return.
  text += "\n" + SizeText(total, locale) + " in all (" + Bytes(total, locale) +
          (onDisk ? " on disk)" : ")") + "\nThey free " + (freed.AtMost ? "at most " : "") +
          SizeText(freed.Bytes, locale) + " on disk (" + Bytes(freed.Bytes, locale) + ")" + later;
  // These files are still in the list and in the total above; the clause explains why the freed
  // space can be smaller.
  if (freed.HeldElsewhere > 0) {
    text += "; " + FormatGrouped(static_cast<int64_t>(freed.HeldElsewhere), 0, locale) +
            (freed.HeldElsewhere == 1 ? " of them has other links and frees nothing"
                                      : " of them have other links and free nothing");
  }
  if (freed.InLowerLayer > 0) {
    text += "; " + FormatGrouped(static_cast<int64_t>(freed.InLowerLayer), 0, locale) +
            (freed.InLowerLayer == 1 ? " of them lies" : " of them lie") +
            " in a read-only lower layer of the overlay, freeing nothing";
  }
  return text + ".";
}

std::string Files(size_t count, const TLocaleSettings& locale) {
  return FormatGrouped(static_cast<int64_t>(count), 0, locale) + (count == 1 ? " file" : " files");
}

}  // namespace

std::string TrashQuestion(const TListedFile& file, const TLocaleSettings& locale) {
  return "Move this file to the trash?\n\n" + FileAndSize(file, kOnceEmptied, locale);
}

std::string TrashedNotice(const TListedFile& file, const TTrashOutcome& outcome,
                          const TLocaleSettings& locale) {
  const std::string moved = "Moved to the trash: " + ShownPath(file.Path) + " – ";
  // Links are asked about before the layer, as in FreesLine, so the notice gives the same reason
  // as the question when both hold.
  if (outcome.OtherLinks) {
    return moved + kOtherLinks;
  }
  if (outcome.InLowerLayer) {
    return moved + "frees no space, " + kLowerLayer;
  }
  return moved + "frees " + Bytes(outcome.FreedBytes, locale) + " once the trash is emptied";
}

std::string DeleteQuestion(const TListedFile& file, const TLocaleSettings& locale) {
  return "This file cannot be moved to the trash: the desktop keeps no trash on this part of "
         "the system.\n\nDelete it permanently? It cannot be brought back.\n\n" +
         FileAndSize(file, "", locale);
}

std::string DeletedNotice(const TListedFile& file, const TDeleteOutcome& outcome,
                          const TLocaleSettings& locale) {
  const std::string deleted = "Deleted permanently: " + ShownPath(file.Path) + " – ";
  // The layer comes first here, unlike in TrashedNotice: if both flags are set, the layer is the
  // reason named.
  if (outcome.InLowerLayer) {
    return deleted + "frees no space, " + kLowerLayer;
  }
  return deleted +
         (outcome.OtherLinks ? kOtherLinks : "frees " + Bytes(outcome.FreedBytes, locale));
}

std::string TrashQuestion(const std::vector<TListedFile>& files, const TLocaleSettings& locale) {
  // One file gets the fuller wording, with its own reason for freeing nothing. An empty list would
  // take the plural form with a count of 0.
  if (files.size() == 1) {
    return TrashQuestion(files.front(), locale);
  }
  return "Move these " + Files(files.size(), locale) + " to the trash?\n\n" +
         FilesAndTotal(files, kOnceEmptied, locale);
}

std::string DeleteQuestion(const std::vector<TListedFile>& files, const TLocaleSettings& locale) {
  if (files.size() == 1) {
    return DeleteQuestion(files.front(), locale);
  }
  return "These " + Files(files.size(), locale) +
         " cannot be moved to the trash: the desktop keeps no trash on this part of the "
         "system.\n\nDelete them permanently? They cannot be brought back.\n\n" +
         FilesAndTotal(files, "", locale);
}

// One file is worded here rather than by DeleteQuestion, whose text gives another reason: that
// there is no trash at all. `later` is empty because deleting frees the space at once.
std::string TrashFullQuestion(const std::vector<TListedFile>& files,
                              const TLocaleSettings& locale) {
  if (files.size() == 1) {
    return "The trash has no room for this file: its drive is full.\n\nDelete it permanently "
           "instead? It cannot be brought back; deleting needs no free space.\n\n" +
           FileAndSize(files.front(), "", locale);
  }
  return "The trash has no room for these " + Files(files.size(), locale) +
         ": their drive is full.\n\nDelete them permanently instead? They cannot be brought "
         "back; deleting needs no free space.\n\n" +
         FilesAndTotal(files, "", locale);
}

// `freedBytes` is the caller's sum over the files moved; unlike the notice for one file, this one
// cannot say why some of them free nothing.
std::string TrashedNotice(size_t moved, int64_t freedBytes, const TLocaleSettings& locale) {
  return "Moved " + Files(moved, locale) + " to the trash – frees " + Bytes(freedBytes, locale) +
         " once the trash is emptied";
}

std::string DeletedNotice(size_t deleted, int64_t freedBytes, const TLocaleSettings& locale) {
  return "Deleted " + Files(deleted, locale) + " permanently – frees " + Bytes(freedBytes, locale);
}

// `asked` counts all files of the action, not only the failures: two failures among seven files
// begin with "2 of 7 files". It should be at least the number of failures.
std::string NotMovedText(const std::vector<std::pair<std::string, std::string>>& pathsAndFailures,
                         size_t asked) {
  std::string text = std::to_string(pathsAndFailures.size()) + " of " + std::to_string(asked) +
                     (asked == 1 ? " file" : " files") + " were left as they were:\n";
  for (size_t at = 0; at < pathsAndFailures.size() && at < kPathsNamed; ++at) {
    text += "\n" + ShownPath(pathsAndFailures[at].first) + ": " + pathsAndFailures[at].second;
  }
  // Eight failures show five reasons and "and 3 more".
  if (pathsAndFailures.size() > kPathsNamed) {
    text += "\nand " + std::to_string(pathsAndFailures.size() - kPathsNamed) + " more";
  }
  return text;
}

}  // namespace quarrow
