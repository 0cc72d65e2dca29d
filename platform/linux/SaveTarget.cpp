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

constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

// The file a save creates where `fileName` names nothing yet, as opening the name for writing
// would: the name itself or, for a symbolic link that points nowhere, the end of its chain.
int MissingTarget(const std::string& fileName, std::string& path) {
  path = fileName;
  for (int link = 0; link < kMostLinks; ++link) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
      return errno == ENOENT ? 0 : errno;
    }
    if (!S_ISLNK(info.st_mode)) {
      return 0;
    }
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length < 0) {
      return errno;
    }
    if (static_cast<size_t>(length) == sizeof target) {
      return ENAMETOOLONG;
    }
    path = target[0] == '/' ? std::string(target, length)
                            : FolderPartOf(path) + std::string(target, length);
  }
  return ELOOP;
}

// The file a save replaces, its links resolved, so that the temporary file goes beside the file.
std::string ExistingPath(const std::string& fileName) {
  char resolved[PATH_MAX];
  return realpath(fileName.c_str(), resolved) != nullptr ? std::string(resolved) : fileName;
}

}  // namespace

int ExamineSaveTarget(const std::string& fileName, TSaveTarget& target) {
  struct stat info {};
  if (stat(fileName.c_str(), &info) != 0) {
    return errno == ENOENT ? MissingTarget(fileName, target.Path) : errno;
  }
  if (S_ISDIR(info.st_mode)) {
    return EISDIR;
  }
  if (faccessat(AT_FDCWD, fileName.c_str(), W_OK, AT_EACCESS) != 0) {
    return errno;
  }
  target.Kind = S_ISREG(info.st_mode) ? TTargetKind::File : TTargetKind::Stream;
  target.Path = target.Kind == TTargetKind::File ? ExistingPath(fileName) : fileName;
  target.Mode = info.st_mode & 07777;
  target.Owner = info.st_uid;
  target.Group = info.st_gid;
  return 0;
}

int ReplaceWithFile(const std::string& temporary, const std::string& target) {
  return std::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : errno;
}

std::string FolderPartOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool RemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

}  // namespace quarrow
