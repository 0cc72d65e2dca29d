#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "actions/linux/FileDescriptor.h"
#include "platform/DirEntry.h"

namespace quarrow {

// A file as the ranked list holds it: what an action on it expects to find at its path.
struct TListedFile {
  TListedFile() = default;
  TListedFile(std::string path, int64_t size, int64_t mtime, bool onDisk,
              std::optional<TFileIdentity> identity = std::nullopt)
      : Path(std::move(path)), Size(size), Mtime(mtime), OnDisk(onDisk), Identity(identity) {}

  std::string Path;   // the exact path bytes
  int64_t Size = 0;   // as ranked: the file size, or the space on disk where OnDisk
  int64_t Mtime = 0;  // the last write, in seconds since the epoch
  bool OnDisk = false;
  // Which file the walk met, where the front end knows it: a file of another identity at the path
  // is another file, however alike.
  std::optional<TFileIdentity> Identity;
};

// The listed file where it was listed: its folder, opened, and its status as checked; else why it
// is not there as listed ("The file has changed since the list was made: ...").
struct TFoundFile {
  std::string Failure;
  std::string RealFolder;  // the folder's path without links
  std::string Name;
  TFileDescriptor Folder;
  struct stat Status {};
};

TFoundFile FindAsListed(const TListedFile& file);

// The identity of the file checked.
TFileIdentity IdentityOf(const struct stat& status);

// Whether the entry `name` of the folder `folderFd` is now the file of `identity`.
bool HoldsFile(int folderFd, const std::string& name, const TFileIdentity& identity);

// Renames an entry unless the new name is taken: 0, EEXIST where it is, or the errno of the
// rename. A filesystem that cannot refuse to replace has the name checked first.
int RenameWithoutReplacing(int fromFd, const std::string& from, int toFd, const std::string& to);

// The text of an errno, in the system's words.
std::string Reason(int error);

// "The file has changed since the list was made: " and how.
std::string ChangedFailure(const std::string& change);

// How the failure reads where the name held another file at the move: the file the name held
// was put back; `keptAs`, when not empty, says where it had to stay instead.
std::string AnotherFileFailure(const std::string& keptAs = "");

}  // namespace quarrow
