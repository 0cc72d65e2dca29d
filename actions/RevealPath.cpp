#include "actions/RevealPath.h"

#include <algorithm>

#include "engine/ReportText.h"
#include "platform/FolderSeparator.h"

namespace quarrow {

namespace {

constexpr size_t kPathPosition = 36;
// How far from its place a line moved by edits above it is looked for: far enough for what a
// person edits by hand, near enough that a key press in a long report costs no wait.
constexpr size_t kMovedLinesReach = 1000;

size_t CharacterCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

const char* ErrorMeaning(int code) {
  switch (code) {
    case 2:
      return "No file manager found";
    case 3:
      return "C:\\Windows not found";
    case 11:
      return "Program error, bad format";
    default:
      return "Unknown error";
  }
}

}  // namespace

std::string PathFromReportLine(std::string_view line) {
  if (CharacterCount(line) < kPathPosition) {
    return {};
  }
  // Neither the size field nor the date field holds a comma followed by an absolute path, and the
  // path is absolute: the first such comma is where the path begins, however wide the fields
  // before it.
  for (size_t comma = line.find(','); comma != std::string_view::npos;
       comma = line.find(',', comma + 1)) {
    if (BeginsAbsolutePath(line.substr(comma + 1))) {
      return std::string(line.substr(comma + 1));
    }
  }
  return {};
}

TLineTarget ReportLineTarget(const TFileList& list, const TLocaleSettings& locale,
                             size_t lineNumber, std::string_view lineNow,
                             const std::function<bool(std::string_view written)>& readsAsWritten) {
  const TFileList::TEntries& entries = list.Entries();
  std::string written;
  const auto readsAs = [&](const TEntryKey& key) {
    written.clear();
    AppendReportLine(written, key, locale);
    return readsAsWritten(written);
  };
  if (lineNumber < entries.size()) {
    const TEntryKey& own = entries[entries.size() - 1 - lineNumber];
    if (readsAs(own)) {
      return {std::string(own.Path()), &own};
    }
  }
  // Every line the run wrote for an entry holds a path: a line that holds none is no entry's.
  const std::string pathNow = PathFromReportLine(lineNow);
  if (pathNow.empty()) {
    return {};
  }
  // Two entries can read alike (names that differ only in control characters): then neither is
  // the line's for sure.
  const TEntryKey* found = nullptr;
  const size_t first = lineNumber > kMovedLinesReach ? lineNumber - kMovedLinesReach : 0;
  const size_t last = std::min(entries.size(), lineNumber + kMovedLinesReach + 1);
  for (size_t rank = first; rank < last; ++rank) {
    const TEntryKey& key = entries[entries.size() - 1 - rank];
    if (readsAs(key)) {
      if (found != nullptr) {
        found = nullptr;
        break;
      }
      found = &key;
    }
  }
  if (found != nullptr) {
    return {std::string(found->Path()), found};
  }
  return {pathNow, nullptr};
}

std::string FileManagerErrorText(int code) {
  return "File manager error code: " + std::to_string(code) + " " + ErrorMeaning(code);
}

}  // namespace quarrow
