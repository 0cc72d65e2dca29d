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
  std::string RealFolder;  // the folder's path, reached without following a link
  std::string Name;
  TFileDescriptor Folder;
  struct stat Status {};
};

// The folder and the file are reached without following a link in any part of the path: a link
// where the walk met a folder leads elsewhere ("a folder on its path is now a link").
TFoundFile FindAsListed(const TListedFile& file);

// The folder at the absolute path `path`, reached without following a link in any component: its
// descriptor (O_PATH), or none with `error` set (ELOOP where a component is a link).
TFileDescriptor OpenFolderWithoutLinks(const std::string& path, int& error);

// The identity of the file checked.
TFileIdentity IdentityOf(const struct stat& status);

// Whether the entry `name` of the folder `folderFd` is now the file of `identity`.
bool HoldsFile(int folderFd, const std::string& name, const TFileIdentity& identity);

// Renames an entry unless the new name is taken: 0, EEXIST where it is, or the errno of the
// rename. A filesystem that cannot refuse to replace (EINVAL for the flag) has the name checked
// first; the check and the rename are then two steps.
int RenameWithoutReplacing(int fromFd, const std::string& from, int toFd, const std::string& to);

// The text of an errno, in the system's words.
std::string Reason(int error);

// "The file has changed since the list was made: " and how.
std::string ChangedFailure(const std::string& change);

// How the failure reads where the name held another file at the move: the file the name held
// was put back; `keptAs`, when not empty, says where it had to stay instead.
std::string AnotherFileFailure(const std::string& keptAs = "");

}  // namespace quarrow
