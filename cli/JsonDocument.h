#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/FileList.h"
#include "platform/TextOutput.h"

namespace quarrow {

// What the document says of the run besides its files.
struct TJsonRun {
  std::string Root;
  int64_t FileCount = 0;
  bool OnDisk = false;  // sizes are the space on disk
  bool Stopped = false;
  int64_t UnreadFolders = 0;
};

// A path as valid UTF-8, reversibly: every byte that is not part of a valid UTF-8 sequence, and
// every '%', becomes %XX (upper-case hex); all else stays as it is.
std::string PercentEscapedPath(std::string_view bytes);

// The run as one JSON document: root, file_count, on_disk, stopped, unread_folders, and files,
// largest first, each with size, mtime (epoch seconds), mtime_utc (RFC 3339, null outside the
// years 0000-9999) and path (as PercentEscapedPath gives it). Returns 0 or the errno of the write
// that failed.
int WriteJsonDocument(TTextOutput& output, const TFileList& list, const TJsonRun& run);

}  // namespace quarrow
