#include "platform/FolderRead.h"

#include <fcntl.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quarrow {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;
// One getdents64 call's buffer: about a thousand names of common length. Larger: fewer calls,
// and larger buffers of names held per level and handed to other workers.
constexpr size_t kListingBuffer = 32 * 1024;
constexpr unsigned kStatMask =
    STATX_TYPE | STATX_INO | STATX_NLINK | STATX_SIZE | STATX_BLOCKS | STATX_MTIME | STATX_MNT_ID;

struct TLinuxDirent64 {
  uint64_t Ino;
  int64_t Off;
  unsigned short Reclen;
  unsigned char Type;
  char Name[];
};

// The kernel refuses paths of PATH_MAX bytes or more; such a path is opened as a chain of pieces
// shorter than that, each relative to the folder the one before opened. `from` is where a
// relative path starts (AT_FDCWD or an open folder), and stays open.
int OpenFolderPath(int from, std::string_view path, int lastFlags) {
  int at = from;
  const auto leave = [&] {
    if (at != from) {
      close(at);
    }
  };
  size_t start = 0;
  while (path.size() - start >= PATH_MAX) {
    const size_t cut = path.rfind('/', start + PATH_MAX - 1);
    if (cut == std::string_view::npos || cut <= start) {
      leave();
      errno = ENAMETOOLONG;
      return -1;
    }
    const std::string piece(path.substr(start, cut - start));
    const int next = openat(at, piece.c_str(), kFolderFlags);
    const int error = errno;
    leave();
    if (next < 0) {
      errno = error;
      return -1;
    }
    at = next;
    start = cut + 1;
  }
  const std::string rest(path.substr(start));
  const int fd = openat(at, rest.empty() ? "." : rest.c_str(), lastFlags);
  const int error = errno;
  leave();
  errno = error;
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

TOpenFolder::TOpenFolder(const std::string& folderPath, std::optional<TFileIdentity> expected,
                         bool followLink) {
  FFd = followLink ? OpenFolderPath(AT_FDCWD, folderPath, kFolderFlags & ~O_NOFOLLOW)
                   : OpenFolderPath(AT_FDCWD, WithoutTrailingSlash(folderPath), kFolderFlags);
  Check(expected);
}

TOpenFolder::TOpenFolder(const TOpenFolder& base, const std::string& relativePath,
                         const TFileIdentity& expected) {
  FFd = OpenFolderPath(base.FFd, WithoutTrailingSlash(relativePath), kFolderFlags);
  Check(expected);
}

void TOpenFolder::Check(const std::optional<TFileIdentity>& expected) {
  if (FFd < 0) {
    FError = errno;
    return;
  }
  struct statx info {};
  if (statx(FFd, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &info) != 0) {
    FError = errno;
  } else {
    FIdentity = {makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino};
    FMountId = (info.stx_mask & STATX_MNT_ID) != 0 ? std::optional<uint64_t>(info.stx_mnt_id)
                                                   : std::nullopt;
    FError = ExpectedFolderError(FIdentity, expected);
  }
  if (FError != 0) {
    close(FFd);
    FFd = -1;
  }
}

TOpenFolder::~TOpenFolder() {
  if (FFd >= 0) {
    close(FFd);
  }
}

TListed TOpenFolder::ReadNames(TNameChunk& names) {
  alignas(TLinuxDirent64) char buffer[kListingBuffer];
  const long read = syscall(SYS_getdents64, FFd, buffer, kListingBuffer);
  if (read < 0) {
    FError = errno;
    return TListed::Failed;
  }
  if (read == 0) {
    return TListed::End;
  }
  for (long pos = 0; pos < read;) {
    const auto* dirent = reinterpret_cast<const TLinuxDirent64*>(buffer + pos);
    pos += dirent->Reclen;
    names.Add(dirent->Name);
  }
  return TListed::Names;
}

int TOpenFolder::Stat(const char* name, TDirEntry& entry) const {
  struct statx info {};
  if (statx(FFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatMask, &info) != 0) {
    return errno;
  }
  entry.IsFolder = S_ISDIR(info.stx_mode);
  // The lookup of the name crosses into whatever is mounted on it: an entry of another mount than
  // its folder's is a mount point, whatever device numbers its filesystem gives.
  const bool mountKnown = FMountId && (info.stx_mask & STATX_MNT_ID) != 0;
  entry.MountRootKnown = mountKnown || (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
  entry.IsMountRoot = (mountKnown && info.stx_mnt_id != *FMountId) ||
                      (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  entry.Device = makedev(info.stx_dev_major, info.stx_dev_minor);
  entry.Inode = info.stx_ino;
  entry.Links = info.stx_nlink;
  entry.Size = static_cast<int64_t>(info.stx_size);
  entry.Blocks = static_cast<int64_t>(info.stx_blocks);
  entry.MTime = info.stx_mtime.tv_sec;
  return 0;
}

std::optional<TFileIdentity> FolderIdentity(const std::string& folderPath) {
  struct stat info {};
  if (stat(folderPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return std::nullopt;
  }
  return TFileIdentity{info.st_dev, info.st_ino};
}

int FolderPathError(const std::string& folderPath) {
  struct stat info {};
  if (stat(folderPath.c_str(), &info) != 0) {
    return errno;
  }
  return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace quarrow
