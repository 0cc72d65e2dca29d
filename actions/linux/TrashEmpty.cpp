/*
 * Empties this user's trash folders on a drive for good and reports how many entries went and what
 * could not be removed. For each trash, TEmptying removes the entries of files/ with their
 * information files, then information files left without an entry, and last the size cache. A
 * failure is recorded and the work goes on with the next entry. An information file goes only
 * after its entry, so whatever stays in the trash can still be restored.
 */
#include "actions/linux/TrashEmpty.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string_view>

#include "actions/ListedFile.h"
#include "actions/linux/FileDescriptor.h"
#include "actions/linux/FoundFile.h"
#include "actions/linux/TrashContents.h"
#include "actions/linux/TrashInfo.h"
#include "actions/linux/TrashTree.h"

namespace quarrow {

namespace {

// The names are all read before the caller removes anything, as a folder that changes during
// readdir may or may not show the changed entries. Names read before an error are returned along
// with it. The copied descriptor shares its read position with `folderFd`, so a second listing
// through the same one would start where this one ended.
std::vector<std::string> NamesIn(int folderFd, int& error) {
  std::vector<std::string> names;
  const int copy = fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
  DIR* folder = copy >= 0 ? fdopendir(copy) : nullptr;
  if (folder == nullptr) {
    error = errno;
    if (copy >= 0) {
      close(copy);
    }
    return names;
  }
  errno = 0;
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      names.emplace_back(name);
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart; it
    // must be zero before each call, whatever the code in between did to it.
    errno = 0;
  }
  error = errno;
  closedir(folder);
  return names;
}

class TEmptying {
 public:
  explicit TEmptying(TTrashEmptied& emptied) : FEmptied(emptied) {}

  void Empty(const TUserTrash& trash) {
    const std::string filesPath = trash.Path + "/files";
    int error = 0;
    for (const std::string& name : NamesIn(trash.Files.Get(), error)) {
      if (Remove(trash.Files.Get(), name, filesPath + "/" + name)) {
        ++FEmptied.Removed;
        Unlink(trash.Info.Get(), name + std::string(kTrashInfoSuffix), trash.Path + "/info");
      }
    }
    if (error != 0) {
      Fail(filesPath, error);
    }
    if (trash.Info) {
      RemoveOrphans(trash);
    }
    // The Trash standard's cache of folder sizes, out of date once entries are gone. A trash
    // without one is no failure, since Unlink passes over ENOENT.
    Unlink(trash.Folder.Get(), "directorysizes", trash.Path);
  }

 private:
  // Whether the entry `name` is gone, a folder with all it held.
  bool Remove(int folderFd, const std::string& name, const std::string& path) {
    struct stat status {};
    if (fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      // An entry that someone else removed meanwhile counts as gone, so its information file is
      // cleared too.
      return errno == ENOENT;
    }
    // Marks where this entry's failures begin. With 2 recorded before and a file deep inside
    // failing, the size is 3: the folders above it stay without failures of their own, and the
    // entry is not counted as removed.
    FFailuresBefore = FEmptied.Failures.size();
    if (S_ISDIR(status.st_mode)) {
      PrepareFolder(folderFd, name, status);
      const TTrashTreeVisit visit{
          .Entry =
              [this](int fd, const std::string& entry, const std::string& entryPath,
                     const struct stat& entryStatus) {
                RemoveEntry(fd, entry, entryPath, entryStatus);
              },
          .Entering =
              [this](int fd, const std::string& entry, const struct stat& entryStatus) {
                PrepareFolder(fd, entry, entryStatus);
              },
          .Failed = [this](const std::string& failed, int error) { Fail(failed, error); },
      };
      if (!VisitTrashTree(folderFd, name, path, visit)) {
        return false;
      }
    }
    if (FEmptied.Failures.size() != FFailuresBefore) {
      return false;
    }
    if (unlinkat(folderFd, name.c_str(), S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0) != 0) {
      Fail(path, errno);
      return false;
    }
    return true;
  }

  // A folder left holding what could not be removed is no failure of its own.
  void RemoveEntry(int fd, const std::string& name, const std::string& path,
                   const struct stat& status) {
    // ENOTEMPTY is still reported when nothing in this entry has failed so far, as when a file was
    // added during the emptying.
    if (unlinkat(fd, name.c_str(), S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0) != 0 &&
        errno != ENOENT && !(errno == ENOTEMPTY && FEmptied.Failures.size() != FFailuresBefore)) {
      Fail(path, errno);
    }
  }

  // A folder its owner made read-only (as some tools make their caches) can still be emptied.
  static void PrepareFolder(int fd, const std::string& name, const struct stat& status) {
    // Listing a folder and removing from it take all three owner permissions: mode 0555 becomes
    // 0755. Only folders of this user's are changed.
    if (status.st_uid == geteuid() && (status.st_mode & S_IRWXU) != S_IRWXU) {
      fchmodat(fd, name.c_str(), (status.st_mode & 07777) | S_IRWXU, 0);
    }
  }

  // Information files whose entry in files/ is gone.
  void RemoveOrphans(const TUserTrash& trash) {
    int error = 0;
    for (const std::string& name : NamesIn(trash.Info.Get(), error)) {
      // The length test leaves out a name that is nothing but the suffix, which would give an
      // empty entry name.
      if (name.size() <= kTrashInfoSuffix.size() || !name.ends_with(kTrashInfoSuffix)) {
        continue;
      }
      const std::string entry = name.substr(0, name.size() - kTrashInfoSuffix.size());
      struct stat status {};
      // Only ENOENT proves the entry gone; after any other error the information file is kept, as
      // the entry may still need it.
      if (fstatat(trash.Files.Get(), entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 &&
          errno == ENOENT) {
        Unlink(trash.Info.Get(), name, trash.Path + "/info");
      }
    }
  }

  void Unlink(int folderFd, const std::string& name, const std::string& folderPath) {
    // A negative descriptor stands for a folder the trash does not have, such as a missing info/,
    // where there is nothing to remove.
    if (folderFd >= 0 && unlinkat(folderFd, name.c_str(), 0) != 0 && errno != ENOENT) {
      Fail(folderPath + "/" + name, errno);
    }
  }

  void Fail(const std::string& path, int error) {
    FEmptied.Failures.emplace_back(path, Reason(error));
  }

  TTrashEmptied& FEmptied;
  size_t FFailuresBefore = 0;  // when the removal of the entry going on began
};

}  // namespace

TTrashEmptied EmptyTrash(const TTrashPlaces& places) {
  TTrashEmptied emptied;
  TEmptying emptying(emptied);
  for (const TUserTrash& trash : UserTrashes(places)) {
    emptying.Empty(trash);
  }
  return emptied;
}

}  // namespace quarrow
