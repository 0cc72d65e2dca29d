/*
 * Moves a listed file into a trash folder on its own filesystem, together with an information file
 * that records where it came from. MoveToTrash first has FindAsListed open the folder and compare
 * the file with the list, then opens a trash for that device, and MoveInto tries numbered names
 * until one is free. The folder descriptor in TFoundFile and those in TTrashFolder must stay open
 * until the rename, which works relative to them. Steps report an errno, with 0 for success, and
 * the outcome carries it as text.
 */
#include "actions/Trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "actions/TrashInfo.h"
#include "engine/ShownPath.h"

namespace quarrow {

namespace {

// Enough for any trash a person keeps; an end to the search all the same.
constexpr unsigned kMostAttempts = 100000;

std::string Reason(int error) {
  return std::error_code(error, std::generic_category()).message();
}

TTrashOutcome Failed(const std::string& text) {
  return {text, "", 0, false};
}

TTrashOutcome Failed(const std::string& text, int error) {
  return Failed(text + ": " + Reason(error));
}

// Sets `error` only on failure, which the empty result marks. The buffer comes from realpath
// itself, so it is copied and freed here.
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
  // Measured as the list ranked it: st_blocks counts units of 512 bytes, so 8 blocks compare as
  // 4096.
  const int64_t size = file.OnDisk ? int64_t{status.st_blocks} * 512 : int64_t{status.st_size};
  if (size != file.Size) {
    return "its size is not the listed one";
  }
  if (status.st_mtime != file.Mtime) {
    return "it has been written since";
  }
  return {};
}

// A write may take only part of the text, so the loop goes on from the bytes already written; an
// interrupted call adds nothing and is repeated.
int WriteAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno != EINTR) {
      return errno;
    }
    written += n > 0 ? static_cast<size_t>(n) : 0;
  }
  return 0;
}

// The information file, complete, or none: 0, EEXIST where the name is taken, or the errno.
int WriteInfoFile(const TTrashFolder& trash, const std::string& infoName, const std::string& text) {
  // O_EXCL makes creating the file also the claim on its name: of two programs trashing at once,
  // one gets EEXIST and goes on to another number.
  const TFileDescriptor info(openat(trash.Info.Get(), infoName.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!info) {
    return errno;
  }
  int error = WriteAll(info.Get(), text);
  // EINVAL means the filesystem cannot sync this file, which is no reason to refuse the move.
  if (error == 0 && fsync(info.Get()) != 0 && errno != EINVAL) {
    error = errno;
  }
  if (error != 0) {
    unlinkat(trash.Info.Get(), infoName.c_str(), 0);
  }
  return error;
}

// 0, EEXIST where the trash holds a file of that name, or the errno of the rename.
int RenameInto(int folderFd, const std::string& name, const TTrashFolder& trash,
               const std::string& trashName) {
  if (renameat2(folderFd, name.c_str(), trash.Files.Get(), trashName.c_str(), RENAME_NOREPLACE) ==
      0) {
    return 0;
  }
  if (errno != EINVAL) {
    return errno;
  }
  // A filesystem that cannot refuse to replace: the name is checked first.
  struct stat taken {};
  // The link itself is looked at, so a symbolic link that leads nowhere still counts as a name
  // taken.
  if (fstatat(trash.Files.Get(), trashName.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
    return EEXIST;
  }
  return renameat(folderFd, name.c_str(), trash.Files.Get(), trashName.c_str()) == 0 ? 0 : errno;
}

// The path the information file records: absolute where TopDir is empty, else relative to it. With
// TopDir "/mnt/usb", "/mnt/usb/docs/a.txt" loses its first 9 characters and becomes "docs/a.txt";
// a TopDir of "/" takes off just the one slash.
std::string OriginalPath(const std::string& realFolder, const std::string& name,
                         const TTrashFolder& trash) {
  const std::string path = (realFolder == "/" ? "" : realFolder) + "/" + name;
  if (trash.TopDir.empty()) {
    return path;
  }
  return path.substr(trash.TopDir == "/" ? 1 : trash.TopDir.size() + 1);
}

// The listed file where it was listed: its folder, opened, and its status; else why it is not.
struct TFoundFile {
  // Empty when the file was found as listed; the other members are to be used only then.
  std::string Failure;
  std::string RealFolder;
  std::string Name;
  TFileDescriptor Folder;
  struct stat Status {};
};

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
  // Only the folder is resolved, never the last name: where that is a symbolic link, the link is
  // what gets checked and moved, not the file it leads to. For "/a.txt" the slash is at 0 and the
  // folder is "/".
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
  // A missing file is told as a change since the listing; other errors say only that the check
  // failed, since the file may still be as it was.
  if (error == ENOENT || error == ENOTDIR) {
    change = "it is no longer there";
  } else if (error != 0) {
    found.Failure = "The file cannot be checked: " + Reason(error);
  } else {
    change = ChangeOf(found.Status, file);
  }
  if (!change.empty()) {
    found.Failure = "The file has changed since the list was made: " + change;
  }
  return found;
}

// The information file first, then the file, under the first name free in both parts.
TTrashOutcome MoveInto(const TTrashFolder& trash, const TFoundFile& found) {
  const std::string info =
      TrashInfoText(OriginalPath(found.RealFolder, found.Name, trash), std::time(nullptr));
  for (unsigned attempt = 1; attempt <= kMostAttempts; ++attempt) {
    const std::string trashName = TrashName(found.Name, attempt);
    const std::string infoName = trashName + std::string(kTrashInfoSuffix);
    // Writing the information file first reserves the name, and a file never reaches the trash
    // without the record of its origin.
    int error = WriteInfoFile(trash, infoName, info);
    if (error == EEXIST) {
      continue;
    }
    if (error != 0) {
      return Failed("The trash's information file cannot be written in " + ShownPath(trash.Path),
                    error);
    }
    error = RenameInto(found.Folder.Get(), found.Name, trash, trashName);
    if (error == 0) {
      // With another hard link left, the data stays in use, so the bytes are given as 0; otherwise
      // 16 blocks give 8192.
      const bool otherLinks = found.Status.st_nlink > 1;
      return {"", trash.Path + "/files/" + trashName,
              otherLinks ? 0 : int64_t{found.Status.st_blocks} * 512, otherLinks};
    }
    // The file did not move, so its information file goes before the next name is tried or the
    // failure returned; left behind, it would describe a file the trash does not hold.
    unlinkat(trash.Info.Get(), infoName.c_str(), 0);
    if (error != EEXIST) {
      return Failed("The file cannot be moved to the trash", error);
    }
  }
  return Failed("The trash holds too many files of this name", EEXIST);
}

}  // namespace

TTrashOutcome MoveToTrash(const TListedFile& file, const std::string& homeTrash) {
  const TFoundFile found = FindAsListed(file);
  if (!found.Failure.empty()) {
    return Failed(found.Failure);
  }
  TTrashFolder trash;
  // The device is the file's own, since a rename cannot cross filesystems.
  if (const int error = OpenTrashFor(found.RealFolder, found.Status.st_dev, homeTrash, trash);
      error != 0) {
    return Failed("No trash on the file's filesystem can take it (" + ShownPath(trash.Path) + ")",
                  error);
  }
  return MoveInto(trash, found);
}

}  // namespace quarrow
