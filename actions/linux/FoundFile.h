#pragma once

#include <sys/stat.h>

#include <string>

#include "actions/ListedFile.h"
#include "actions/linux/FileDescriptor.h"
#include "platform/DirEntry.h"

namespace quarrow {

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
