#include "actions/linux/FoundFile.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "engine/ShownPath.h"

namespace quarrow {

namespace {

std::string RealPath(const std::string& path, int& error) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) {
    error = errno;
    return {};
  }
  std::string resolved = real;
  std::free(real);
  return resolved;
}

// Empty while the file is the one listed; else how it has changed.
std::string ChangeOf(const struct stat& status, const TListedFile& file) {
  if (S_ISDIR(status.st_mode)) {
    return "it is now a folder";
  }
  if (file.Identity && IdentityOf(status) != *file.Identity) {
    return "another file has taken its name";
  }
  const int64_t size = file.OnDisk ? int64_t{status.st_blocks} * 512 : int64_t{status.st_size};
  if (size != file.Size) {
    return "its size is not the listed one";
  }
  if (status.st_mtime != file.Mtime) {
    return "it has been written since";
  }
  return {};
}

}  // namespace

std::string Reason(int error) {
  return std::error_code(error, std::generic_category()).message();
}

std::string ChangedFailure(const std::string& change) {
  return "The file has changed since the list was made: " + change;
}

std::string AnotherFileFailure(const std::string& keptAs) {
  return ChangedFailure("another file has taken its name") +
         (keptAs.empty() ? "" : "; that file could not be put back and is now " + keptAs);
}

TFileIdentity IdentityOf(const struct stat& status) {
  return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

bool HoldsFile(int folderFd, const std::string& name, const TFileIdentity& identity) {
  struct stat status {};
  return fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         IdentityOf(status) == identity;
}

int RenameWithoutReplacing(int fromFd, const std::string& from, int toFd, const std::string& to) {
  if (renameat2(fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL) {
    return errno;
  }
  struct stat taken {};
  if (fstatat(toFd, to.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
    return EEXIST;
  }
  return renameat(fromFd, from.c_str(), toFd, to.c_str()) == 0 ? 0 : errno;
}

TFoundFile FindAsListed(const TListedFile& file) {
  TFoundFile found;
  const size_t slash = file.Path.find_last_of('/');
  found.Name = slash == std::string::npos ? "" : file.Path.substr(slash + 1);
  if (file.Path.empty() || file.Path.front() != '/' || found.Name.empty() || found.Name == "." ||
      found.Name == "..") {
    found.Failure = "Not the path of a file: " + ShownPath(file.Path);
    return found;
  }
  int error = 0;
  found.RealFolder = RealPath(slash == 0 ? "/" : file.Path.substr(0, slash), error);
  if (!found.RealFolder.empty()) {
    found.Folder =
        TFileDescriptor(open(found.RealFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    error = found.Folder && fstatat(found.Folder.Get(), found.Name.c_str(), &found.Status,
                                    AT_SYMLINK_NOFOLLOW) == 0
                ? 0
                : errno;
  }
  std::string change;
  if (error == ENOENT || error == ENOTDIR) {
    change = "it is no longer there";
  } else if (error != 0) {
    found.Failure = "The file cannot be checked: " + Reason(error);
  } else {
    change = ChangeOf(found.Status, file);
  }
  if (!change.empty()) {
    found.Failure = ChangedFailure(change);
  }
  return found;
}

}  // namespace quarrow
