#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/LargeFolder.h"
#include "platform/LocaleSettings.h"
#include "platform/TextOutput.h"

namespace quarrow {

// A folder's report line, "%16.0n,%17.0n,%-7s,%s": its total (the space on disk with `onDisk`)
// grouped and right-aligned in 16 characters, its file count likewise in 17, "partial" where a
// part of it could not be read (else blanks), and its path, ending in '/', as AppendShownPath
// shows it: the mark stands before the path, so that no name can forge it. No line end.
void AppendFolderLine(std::string& out, const TLargeFolder& folder, bool onDisk,
                      const TLocaleSettings& locale);

// The report of the largest folders: a line per folder, largest first, an empty line, the
// summary line, and where a folder is marked partial, a line that says what the mark means.
// Returns 0 or the errno of the failed write.
int WriteFolderReport(TTextOutput& output, const std::vector<TLargeFolder>& folders,
                      int64_t fileCount, bool onDisk, const TLocaleSettings& locale);

}  // namespace quarrow
