#pragma once

#include <string>

namespace quarrow {

// What a save to a file name writes to: nothing yet, a file that is replaced whole, or a device or
// pipe that is written to and never replaced.
enum class TTargetKind { New, File, Stream };

struct TSaveTarget {
  // The file a save writes: for a new file the name or, for a symbolic link that points nowhere,
  // the end of its chain; an existing file with its links resolved, so that a temporary file can
  // go beside it; a device or pipe by the name given (which may be one of /proc's links, such as
  // /dev/stdout).
  std::string Path;
  TTargetKind Kind = TTargetKind::New;
  unsigned Mode = 0;  // the permission bits an existing file keeps (none on Windows)
  // The owner and group an existing file keeps where the process may give them (none on Windows).
  unsigned Owner = 0;
  unsigned Group = 0;
};

// Examines the target before anything is written, as opening the name for writing would reach it.
// Returns 0, or the errno that a save would fail with: EISDIR for a folder, EACCES (or the
// system's code) for one the user may not write.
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
