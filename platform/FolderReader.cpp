#include "platform/FolderReader.h"

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace quarrow {

namespace {

constexpr size_t kBufferSize = 32 * 1024;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

struct TLinuxDirent64 {
  uint64_t Ino;
  int64_t Off;
  unsigned short Reclen;
  unsigned char Type;
  char Name[];
};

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

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

TFolderReader::TFolderReader(const std::string& folderPath, std::optional<TFileIdentity> expected,
                             TLinkPolicy links) {
  FFd = links == TLinkPolicy::Follow
            ? OpenFolderPath(folderPath, kFolderFlags & ~O_NOFOLLOW)
            : OpenFolderPath(WithoutTrailingSlash(folderPath), kFolderFlags);
  struct stat info {};
  if (FFd >= 0 && expected &&
      (fstat(FFd, &info) != 0 || TFileIdentity{info.st_dev, info.st_ino} != *expected)) {
    close(FFd);
    FFd = -1;
  }
  FOpened = FFd >= 0;
}

TFolderReader::~TFolderReader() {
  if (FFd >= 0) {
    close(FFd);
  }
}

bool TFolderReader::Refill() {
  if (!FBuffer) {
    FBuffer = std::make_unique<char[]>(kBufferSize);
  }
  const long read = syscall(SYS_getdents64, FFd, FBuffer.get(), kBufferSize);
  if (read <= 0) {
    close(FFd);
    FFd = -1;
    return false;
  }
  FUsed = static_cast<size_t>(read);
  FPos = 0;
  return true;
}

bool TFolderReader::Next(TDirEntry& entry) {
  while (FFd >= 0) {
    if (FPos >= FUsed && !Refill()) {
      return false;
    }
    const auto* dirent = reinterpret_cast<const TLinuxDirent64*>(FBuffer.get() + FPos);
    FPos += dirent->Reclen;
    if (IsDotOrDotDot(dirent->Name)) {
      continue;
    }
    struct stat info {};
    if (fstatat(FFd, dirent->Name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    entry.Name = std::string_view(dirent->Name);
    entry.IsFolder = S_ISDIR(info.st_mode);
    entry.Device = info.st_dev;
    entry.Inode = info.st_ino;
    entry.Size = info.st_size;
    entry.MTime = info.st_mtim.tv_sec;
    return true;
  }
  return false;
}

std::optional<TFileIdentity> FolderIdentity(const std::string& folderPath) {
  struct stat info {};
  if (stat(folderPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return std::nullopt;
  }
  return TFileIdentity{info.st_dev, info.st_ino};
}

}  // namespace quarrow
