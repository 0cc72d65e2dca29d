#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/EntryKey.h"
#include "engine/FileList.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

// The path of the file a report line names, as the line now stands (the user may have edited it):
// the text after the comma that ends the date field. While the size fits its 16 characters that is
// character 36 on; a wider size field or date field moves it right. A line of fewer than 36
// characters, or one that holds no comma followed by an absolute path (the empty line, the summary
// line), yields an empty path.
std::string PathFromReportLine(std::string_view line);

// What an action on a report line acts on.
struct TLineTarget {
  std::string Path;  // the entry's exact path bytes, or the path as the line's text reads
  // The ranked entry the line names; null for an edited line. Valid until the list changes.
  const TEntryKey* Entry = nullptr;
};

// The target of line `lineNumber` (0 first) of the report a run wrote from `list` with `locale`,
// whose first lines are the entries, largest first. A line that still reads as the run wrote it
// names its entry by the entry's exact path bytes: `readsAsWritten` tells whether the line reads
// as the text given. When it does not, the line's entry is the one other entry within a thousand
// lines whose text it reads as (lines may have been added or taken out above it); failing that,
// the line was edited and names what `lineNow`, its text as it stands, reads as
// (PathFromReportLine).
TLineTarget ReportLineTarget(const TFileList& list, const TLocaleSettings& locale,
                             size_t lineNumber, std::string_view lineNow,
                             const std::function<bool(std::string_view written)>& readsAsWritten);

// "File manager error code: N text", for a file manager that could not be started (code 1 to 32).
std::string FileManagerErrorText(int code);

}  // namespace quarrow
