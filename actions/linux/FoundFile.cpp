/*
 * Finds a listed file again just before it is acted on and tells whether it is still the one
 * listed. FindAsListed splits the path, opens the folder without following links, then checks the
 * entry through that descriptor, so a folder swapped in at the same path later does not redirect
 * the work. HoldsFile and RenameWithoutReplacing likewise take folder descriptors and a name.
 * Errors travel as errno values until Reason and the failure texts turn them into words.
 */
#include "actions/linux/FoundFile.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <system_error>
#include <type_traits>
#include <utility>

#include "actions/linux/ActingSeams.h"
#include "engine/ShownPath.h"

namespace quarrow {

namespace {

// O_PATH gives a handle to reach entries through without needing read permission on the folder
// itself.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// A component at a time, for kernels without openat2: each opened from the one before, none
// followed where it is a link.
TFileDescriptor OpenComponentWise(const std::string& path, int& error) {
  TFileDescriptor folder(open("/", kFolderFlags));
  for (size_t start = 1; folder && start < path.size();) {
    // find gives npos for the last component, which min turns into the path's end: "/a/bc" yields
    // "a", then "bc".
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string component = path.substr(start, end - start);
    start = end + 1;
    // Doubled or trailing slashes leave empty components, which name no folder to open.
    if (component.empty()) {
      continue;
    }
    TFileDescriptor next(openat(folder.Get(), component.c_str(), kFolderFlags | O_NOFOLLOW));
    if (!next) {
      // Saved at once, because the fstatat below may overwrite errno.
      error = errno;
      struct stat status {};
      // With O_DIRECTORY and O_NOFOLLOW together, a link fails as ENOTDIR, just as a plain file
      // does. Looking at the entry tells them apart, so that a link is reported as ELOOP, as
      // openat2 reports it.
      if (error == ENOTDIR &&
          fstatat(folder.Get(), component.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(status.st_mode)) {
        error = ELOOP;
      }
      return {};
    }
    // The assignment swaps the descriptors, so the parent folder is closed when next goes out of
    // scope.
    folder = std::move(next);
  }
  // Reached without a folder only when opening "/" itself failed.
  if (!folder && error == 0) {
    error = errno;
  }
  return folder;
}

// The path the kernel keeps for the open folder, which has no links and no "." or "..".
std::string PathOfOpen(int fd, const std::string& given) {
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(link.c_str(), path, sizeof path);
  // readlink adds no terminating null, so the length bounds the string. Where /proc gives no
  // absolute path, the given one serves.
  return length > 0 && path[0] == '/' ? std::string(path, static_cast<size_t>(length)) : given;
}

// Empty while the file is the one listed; else how it has changed.
std::string ChangeOf(const struct stat& status, const TListedFile& file) {
  // The checks run from the plainest change to the subtlest, and the first that applies is the one
  // the user reads.
  if (S_ISDIR(status.st_mode)) {
    return "it is now a folder";
  }
  if (file.Identity && IdentityOf(status) != *file.Identity) {
    return "another file has taken its name";
  }
  // The size must be measured as the list measured it. st_blocks counts units of 512 bytes
  // whatever the filesystem's block size: 8 blocks are 4096 bytes on disk, even for a file of 100
  // bytes.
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
  const auto& rename = ActingSeams().Rename;
  const int renamed = rename ? rename(fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE)
                             : renameat2(fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE);
  if (renamed == 0) {
    return 0;
  }
  if (errno != EINVAL) {
    return errno;
  }
  // Without the flag a rename would silently replace the target, so a name already taken is
  // refused here first.
  struct stat taken {};
  if (fstatat(toFd, to.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
    return EEXIST;
  }
  return renameat(fromFd, from.c_str(), toFd, to.c_str()) == 0 ? 0 : errno;
}

TFileDescriptor OpenFolderWithoutLinks(const std::string& path, int& error) {
  // Cleared first, since OpenComponentWise takes 0 to mean that no error has been recorded yet.
  error = 0;
  if (!ActingSeams().WithoutOpenat2) {
    open_how how{};
    how.flags = kFolderFlags;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const long fd = syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
    if (fd >= 0) {
      return TFileDescriptor(static_cast<int>(fd));
    }
    // ENOSYS before Linux 5.6; EPERM where a seccomp filter turns it away.
    if (errno != ENOSYS && errno != EPERM) {
      error = errno;
      return {};
    }
  }
  return OpenComponentWise(path, error);
}

TFoundFile FindAsListed(const TListedFile& file) {
  TFoundFile found;
  const size_t slash = file.Path.find_last_of('/');
  found.Name = slash == std::string::npos ? "" : file.Path.substr(slash + 1);
  // The name must be a real entry of an absolute folder: "/a/" leaves it empty, and "." or ".."
  // would mean a folder.
  if (file.Path.empty() || file.Path.front() != '/' || found.Name.empty() || found.Name == "." ||
      found.Name == "..") {
    found.Failure = "Not the path of a file: " + ShownPath(file.Path);
    return found;
  }
  // For "/b.txt" the slash is at 0 and the folder is "/", where substr would give an empty path.
  const std::string folder = slash == 0 ? "/" : file.Path.substr(0, slash);
  int error = 0;
  found.Folder = OpenFolderWithoutLinks(folder, error);
  if (found.Folder) {
    found.RealFolder = PathOfOpen(found.Folder.Get(), folder);
    error = fstatat(found.Folder.Get(), found.Name.c_str(), &found.Status, AT_SYMLINK_NOFOLLOW) == 0
                ? 0
                : errno;
  }
  std::string change;
  // An error from opening the folder and one from checking the file meet here, so a vanished
  // folder reads the same as a vanished file.
  if (error == ENOENT || error == ENOTDIR) {
    change = "it is no longer there";
  } else if (error == ELOOP) {
    change = "a folder on its path is now a link";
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
