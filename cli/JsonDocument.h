#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "actions/SavedListFile.h"
#include "engine/FileList.h"
#include "engine/LargeFolder.h"
#include "engine/SavedList.h"
#include "platform/TextOutput.h"

namespace quarrow {

// What the document says of the run besides its files.
struct TJsonRun {
  std::string Root;
  int64_t FileCount = 0;
  bool OnDisk = false;  // sizes are the space on disk
  bool Stopped = false;
  int64_t UnreadFolders = 0;
  // A saved list the run was compared with, and the comparison; both null when none was.
  const TSavedList* Saved = nullptr;
  const TComparedRun* Compared = nullptr;
  // The filter options in force, as given; none: the member is left out.
  std::vector<std::string> Filters;
  // The largest folders, when the run ranked them; null: the member is left out.
  const std::vector<TLargeFolder>* Folders = nullptr;
};

// A path as valid UTF-8, reversibly: every byte that is not part of a valid UTF-8 sequence, and
// every '%', becomes %XX (upper-case hex); all else stays as it is.
std::string PercentEscapedPath(std::string_view bytes);

// The run as one JSON document: root, file_count, on_disk, stopped, unread_folders, and files,
// largest first, each with size, mtime (epoch seconds), mtime_utc (RFC 3339, null outside the
// years 0000-9999) and path (as PercentEscapedPath gives it). Returns 0 or the errno of the write
// that failed. Compared with a saved list, each file also has change ("new", "grew", "shrank",
// "same" or "replaced") and growth (bytes, a new file's whole size), and the document ends with
// growth (of all listed files) and gone (the saved files no longer there: size, modified as saved,
// path). With the largest folders, folders follows: largest first, each with size (its total, the
// space on disk with on_disk), files, partial (a part of it could not be read) and path. Where
// filters narrowed the run, its last member is filters: the options as given.
int WriteJsonDocument(TTextOutput& output, const TFileList& list, const TJsonRun& run);

}  // namespace quarrow
