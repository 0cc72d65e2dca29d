/*
 * Reads a saved list from disk and compares a run with it, adding to the engine's parsing and
 * comparison what needs the system: the file's content, the words for an error, dates in the
 * locale's form and whether a path still names anything.
 */
#include "actions/SavedListFile.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "engine/ShownPath.h"
#include "platform/DateParse.h"
#include "platform/FileContent.h"
#include "platform/PathPresence.h"

namespace quarrow {

TSavedList ReadSavedList(const std::string& fileName) {
  std::string shownName;
  AppendShownPath(shownName, fileName);
  std::string content;
  if (const int error = ReadFileContent(fileName, content); error != 0) {
    TSavedList failed;
    failed.Error = shownName + ": " + std::strerror(error);
    return failed;
  }
  TSavedList list = ParseSavedList(content);
  if (!list.Error.empty()) {
    list.Error = shownName + ", " + list.Error;
  }
  return list;
}

TComparedRun CompareRunWithSaved(const TFileList& list, const TSavedList& saved,
                                 const TLocaleSettings& locale) {
  TComparedRun run;
  run.Comparison = CompareWithSaved(
      list, saved, [&](std::string_view dateField) { return ParseDateText(dateField, locale); });
  // Each unlisted file ends up either in Gone or in NoLongerListed. The disk is looked at now, so
  // a file deleted after the run counts as gone.
  for (const size_t at : run.Comparison.Unlisted) {
    if (NamesNothing(saved.Files[at].Path)) {
      run.Gone.push_back(at);
    } else {
      ++run.NoLongerListed;
    }
  }
  return run;
}

}  // namespace quarrow
