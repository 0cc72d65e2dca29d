/*
 * Examines the place a save goes to and offers the file operations around it, with errors as errno
 * values. ExamineSaveTarget follows a symbolic link first, so that a rename onto target.Path
 * replaces the file behind the link and not the link itself.
 */
#include "platform/SaveTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace quarrow {

namespace {

std::string ResolvedPath(const std::string& fileName) {
  struct stat info {};
  if (lstat(fileName.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
    return fileName;
  }
  char resolved[PATH_MAX];
  // A link that leads nowhere cannot be resolved and keeps its own name.
  return realpath(fileName.c_str(), resolved) != nullptr ? std::string(resolved) : fileName;
}

}  // namespace

int ExamineSaveTarget(const std::string& fileName, TSaveTarget& target) {
  target.Path = ResolvedPath(fileName);
  struct stat info {};
  if (stat(target.Path.c_str(), &info) != 0) {
    // A missing file is no error; Kind and Mode then stay as the caller passed them.
    return errno == ENOENT ? 0 : errno;
  }
  if (S_ISDIR(info.st_mode)) {
    return EISDIR;
  }
  // AT_EACCESS checks with the effective user and group, the ones that opening a file uses.
  if (faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0) {
    return errno;
  }
  target.Kind = S_ISREG(info.st_mode) ? TTargetKind::File : TTargetKind::Stream;
  target.Mode = info.st_mode & 07777;
  return 0;
}

int ReplaceWithFile(const std::string& temporary, const std::string& target) {
  return std::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
}

std::string FolderPartOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "a/b.txt" gives "a/", and "b.txt" gives an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool RemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

}  // namespace quarrow
