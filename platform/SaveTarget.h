#pragma once

#include <string>

namespace quarrow {

// What a save to a file name writes to: nothing yet, a file that is replaced whole, or a device or
// pipe that is written to and never replaced.
enum class TTargetKind { New, File, Stream };

struct TSaveTarget {
  std::string Path;  // the file a symbolic link names, as opening the name for writing would reach
  TTargetKind Kind = TTargetKind::New;
  unsigned Mode = 0;  // the permission bits an existing file keeps (none on Windows)
};

// Examines the target before anything is written. Returns 0, or the errno that a save would fail
// with: EISDIR for a folder, EACCES (or the system's code) for one the user may not write.
int ExamineSaveTarget(const std::string& fileName, TSaveTarget& target);

// Puts the complete file `temporary` in the place of `target` in one step, replacing whatever was
// there; on Windows the move is written through to the disk before it returns. 0 or the errno.
int ReplaceWithFile(const std::string& temporary, const std::string& target);

// The folder part of a file's path with its separator ("" for a bare name), where a temporary file
// is made so that it can replace the file in one step.
std::string FolderPartOf(const std::string& path);

// Removes a file; false when it could not be.
bool RemoveFile(const std::string& path);

}  // namespace quarrow
