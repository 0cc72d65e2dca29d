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
  const int64_t size = file.OnDisk ? int64_t{status.st_blocks} * 512 : int64_t{status.st_size};
  if (size != file.Size) {
    return "its size is not the listed one";
  }
  if (status.st_mtime != file.Mtime) {
    return "it has been written since";
  }
  return {};
}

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
  const TFileDescriptor info(openat(trash.Info.Get(), infoName.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!info) {
    return errno;
  }
  int error = WriteAll(info.Get(), text);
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
  if (fstatat(trash.Files.Get(), trashName.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
    return EEXIST;
  }
  return renameat(folderFd, name.c_str(), trash.Files.Get(), trashName.c_str()) == 0 ? 0 : errno;
}

std::string OriginalPath(const std::string& realFolder, const std::string& name,
                         const TTrashFolder& trash) {
  const std::string path = (realFolder == "/" ? "" : realFolder) + "/" + name;
  if (trash.TopDir.empty()) {
    return path;
  }
  return path.substr(trash.TopDir == "/" ? 1 : trash.TopDir.size() + 1);
}

}  // namespace

TTrashOutcome MoveToTrash(const TListedFile& file, const std::string& homeTrash) {
  const size_t slash = file.Path.find_last_of('/');
  const std::string name = slash == std::string::npos ? "" : file.Path.substr(slash + 1);
  if (file.Path.empty() || file.Path.front() != '/' || name.empty() || name == "." ||
      name == "..") {
    return Failed("Not the path of a file: " + file.Path);
  }
  int error = 0;
  const std::string realFolder = RealPath(slash == 0 ? "/" : file.Path.substr(0, slash), error);
  const TFileDescriptor folder(
      realFolder.empty() ? -1 : open(realFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat status {};
  if (!folder || fstatat(folder.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    error = realFolder.empty() ? error : errno;
    if (error == ENOENT || error == ENOTDIR) {
      return Failed("The file has changed since the list was made: it is no longer there");
    }
    return Failed("The file cannot be checked", error);
  }
  if (const std::string change = ChangeOf(status, file); !change.empty()) {
    return Failed("The file has changed since the list was made: " + change);
  }

  TTrashFolder trash;
  if (const int trashError = OpenTrashFor(realFolder, status.st_dev, homeTrash, trash);
      trashError != 0) {
    return Failed("No trash on the file's filesystem can take it (" + trash.Path + ")", trashError);
  }
  const std::string info = TrashInfoText(OriginalPath(realFolder, name, trash), std::time(nullptr));
  for (unsigned attempt = 1; attempt <= kMostAttempts; ++attempt) {
    const std::string trashName = TrashName(name, attempt);
    const std::string infoName = trashName + ".trashinfo";
    error = WriteInfoFile(trash, infoName, info);
    if (error == EEXIST) {
      continue;
    }
    if (error != 0) {
      return Failed("The trash's information file cannot be written in " + trash.Path, error);
    }
    error = RenameInto(folder.Get(), name, trash, trashName);
    if (error == 0) {
      const bool otherLinks = status.st_nlink > 1;
      return {"", trash.Path + "/files/" + trashName,
              otherLinks ? 0 : int64_t{status.st_blocks} * 512, otherLinks};
    }
    unlinkat(trash.Info.Get(), infoName.c_str(), 0);
    if (error != EEXIST) {
      return Failed("The file cannot be moved to the trash", error);
    }
  }
  return Failed("The trash holds too many files of this name", EEXIST);
}

}  // namespace quarrow
