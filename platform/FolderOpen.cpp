#include "platform/FolderOpen.h"

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace quarrow {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

// The kernel refuses paths of PATH_MAX bytes or more; such a path is opened as a chain of pieces
// shorter than that, each relative to the folder the one before opened.
int OpenFolderPath(std::string_view path, int lastFlags) {
  int base = AT_FDCWD;
  size_t start = 0;
  while (path.size() - start >= PATH_MAX) {
    const size_t cut = path.rfind('/', start + PATH_MAX - 1);
    if (cut == std::string_view::npos || cut <= start) {
      if (base != AT_FDCWD) {
        close(base);
      }
      errno = ENAMETOOLONG;
      return -1;
    }
    const std::string piece(path.substr(start, cut - start));
    const int next = openat(base, piece.c_str(), kFolderFlags);
    if (base != AT_FDCWD) {
      close(base);
    }
    if (next < 0) {
      return -1;
    }
    base = next;
    start = cut + 1;
  }
  const std::string rest(path.substr(start));
  const int fd = openat(base, rest.empty() ? "." : rest.c_str(), lastFlags);
  if (base != AT_FDCWD) {
    close(base);
  }
  return fd;
}

// A folder path ends with '/', which would make the kernel follow a symbolic link in its place.
std::string_view WithoutTrailingSlash(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') {
    path.remove_suffix(1);
  }
  return path;
}

}  // namespace

int OpenFolder(const std::string& folderPath, std::optional<TFileIdentity> expected,
               TLinkPolicy links) {
  const int fd = links == TLinkPolicy::Follow
                     ? OpenFolderPath(folderPath, kFolderFlags & ~O_NOFOLLOW)
                     : OpenFolderPath(WithoutTrailingSlash(folderPath), kFolderFlags);
  struct stat info {};
  if (fd >= 0 && expected &&
      (fstat(fd, &info) != 0 || TFileIdentity{info.st_dev, info.st_ino} != *expected)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace quarrow
