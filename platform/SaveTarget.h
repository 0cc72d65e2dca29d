#pragma once

#include <string>

namespace quarrow {

// What a save to a file name writes to: nothing yet, a file that is replaced whole, or a device or
// pipe that is written to and never replaced.
enum class TTargetKind { New, File, Stream };

struct TSaveTarget {
  TSaveTarget() = default;
  ~TSaveTarget();
  TSaveTarget(const TSaveTarget&) = delete;
  TSaveTarget& operator=(const TSaveTarget&) = delete;

  // The file a save writes, as later steps reach it. On Linux the examined folder and file are
  // held open and named through their descriptors, so that no step reaches what a name holds by
  // then: a new or existing file as its folder's descriptor and its name (the end of a chain of
  // links), a device or pipe as its own descriptor. On Windows the name as the system resolves
  // it, so that a temporary file can go beside it.
  std::string Path;
  TTargetKind Kind = TTargetKind::New;
  // Read from the existing file itself (none on Windows): the permission bits it keeps, and the
  // owner and group it keeps where the process may give them.
  unsigned Mode = 0;
  unsigned Owner = 0;
  unsigned Group = 0;
  // Which file that was, and the descriptors held (Linux; -1 for none).
  unsigned long long Device = 0;
  unsigned long long Inode = 0;
  int Folder = -1;
  int Entry = -1;
};

// Examines the target before anything is written, as opening the name for writing would reach it,
// except that a link the kernel's link protection would refuse is never followed (on Linux,
// whatever the system has set: in a sticky folder that every user may write, only a link of the
// follower's or of the folder's owner). Returns 0, or the errno that a save would fail with:
// EISDIR for a folder, EACCES (or the system's code) for one the user may not write or a link
// that is not followed.
int ExamineSaveTarget(const std::string& fileName, TSaveTarget& target);

// Puts the complete file `temporary` in the place of `target` in one step; on Windows the move is
// written through to the disk before it returns. On Linux only while the name still holds what
// was examined: EEXIST where a new name was taken since, EAGAIN where another file took the
// examined one's place, EISDIR for a folder. 0 or the errno.
int ReplaceWithFile(const std::string& temporary, const TSaveTarget& target);

// The folder part of a file's path with its separator ("" for a bare name), where a temporary file
// is made so that it can replace the file in one step.
std::string FolderPartOf(const std::string& path);

// Removes a file; false when it could not be.
bool RemoveFile(const std::string& path);

}  // namespace quarrow
