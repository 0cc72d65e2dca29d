/*
 * Walks a folder tree with a stack of levels instead of recursion, keeping only the current folder
 * open between steps. ReadLevel tells files and links at once and queues subfolders by name;
 * VisitTrashTree enters the last one queued, and when a queue is empty goes back through ".." and
 * tells the folder just finished. The Entry and Failed callbacks must be set, while Entering may
 * be empty.
 */
#include "actions/linux/TrashTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "actions/linux/FileDescriptor.h"

namespace quarrow {

namespace {

constexpr int kReadFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Which folder and on which mount: the mount from statx where the kernel gives it, so that a bind
// mount of the same filesystem counts as another mount too.
struct TPlace {
  dev_t Device = 0;
  ino_t Inode = 0;
  uint64_t Mount = 0;

  // An inode number is unique only within its device, so both are compared.
  bool SameFolder(const TPlace& other) const {
    return Device == other.Device && Inode == other.Inode;
  }
  bool SameMount(const TPlace& other) const {
    return Device == other.Device && Mount == other.Mount;
  }
};

int PlaceOf(int fd, TPlace& place) {
  struct statx status {};
  // AT_EMPTY_PATH asks about the descriptor itself, so the answer is for the folder opened,
  // whatever its name now leads to.
  if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &status) != 0) {
    return errno;
  }
  place.Device = makedev(status.stx_dev_major, status.stx_dev_minor);
  place.Inode = status.stx_ino;
  // Without a mount number from the kernel each place gets 0, and SameMount then rests on the
  // device alone.
  place.Mount = (status.stx_mask & STATX_MNT_ID) != 0 ? status.stx_mnt_id : 0;
  return 0;
}

// What is remembered of a folder while the visit is below it: Place is there to recognise it on
// the way back.
struct TLevel {
  std::string Name;
  std::string Path;
  TPlace Place;
  std::vector<std::string> Folders;  // those of its subfolders not visited yet
};

// Tells every entry of the open folder but its subfolders, which it collects in `level`.
int ReadLevel(int fd, TLevel& level, const TTrashTreeVisit& visit) {
  // closedir closes the descriptor that fdopendir took, so a copy is handed over and `fd` stays
  // open for the caller. Both share one read position.
  const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  DIR* folder = copy >= 0 ? fdopendir(copy) : nullptr;
  if (folder == nullptr) {
    const int error = errno;
    if (copy >= 0) {
      close(copy);
    }
    return error;
  }
  int error = 0;
  while (true) {
    // readdir returns null at the end and on failure alike; only errno tells them apart, and the
    // calls in the loop may have set it.
    errno = 0;
    const dirent* entry = readdir(folder);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    struct stat status {};
    const std::string path = level.Path + "/" + name;
    if (fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      // An entry gone since it was read is no failure: there is nothing left to tell.
      if (errno != ENOENT) {
        visit.Failed(path, errno);
      }
      continue;
    }
    if (S_ISDIR(status.st_mode)) {
      level.Folders.push_back(name);
    } else {
      visit.Entry(fd, name, path, status);
    }
  }
  closedir(folder);
  return error;
}

}  // namespace

bool VisitTrashTree(int parentFd, const std::string& name, const std::string& path,
                    const TTrashTreeVisit& visit) {
  TFileDescriptor fd(openat(parentFd, name.c_str(), kReadFlags));
  std::vector<TLevel> levels(1);
  levels.back().Name = name;
  levels.back().Path = path;
  if (!fd || PlaceOf(fd.Get(), levels.back().Place) != 0) {
    visit.Failed(path, errno);
    return true;
  }
  const TPlace top = levels.back().Place;
  // A read error does not end the visit: the subfolders queued before it are still entered.
  if (const int error = ReadLevel(fd.Get(), levels.back(), visit); error != 0) {
    visit.Failed(path, error);
  }
  while (true) {
    TLevel& level = levels.back();
    if (!level.Folders.empty()) {
      TLevel child;
      child.Name = std::move(level.Folders.back());
      level.Folders.pop_back();
      child.Path = level.Path + "/" + child.Name;
      struct stat status {};
      // The name was queued earlier, so it is looked at again; what has gone or is no longer a
      // folder is passed over silently.
      if (fstatat(fd.Get(), child.Name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISDIR(status.st_mode)) {
        continue;
      }
      // Has to come before the open, which needs the permissions this call may grant.
      if (visit.Entering) {
        visit.Entering(fd.Get(), child.Name, status);
      }
      TFileDescriptor childFd(openat(fd.Get(), child.Name.c_str(), kReadFlags));
      if (!childFd || PlaceOf(childFd.Get(), child.Place) != 0) {
        visit.Failed(child.Path, errno);
        continue;
      }
      if (!child.Place.SameMount(top)) {
        visit.Failed(child.Path, EXDEV);
        continue;
      }
      fd = std::move(childFd);
      // push_back may move the levels in memory, so `level` must not be used after it; the loop
      // starts again and takes a new reference.
      levels.push_back(std::move(child));
      if (const int error = ReadLevel(fd.Get(), levels.back(), visit); error != 0) {
        visit.Failed(levels.back().Path, error);
      }
      continue;
    }
    if (levels.size() == 1) {
      return true;
    }
    // Back to the parent, which no one but its owner can have moved in a trash of their own.
    TFileDescriptor parent(openat(fd.Get(), "..", kReadFlags & ~O_NOFOLLOW));
    TPlace place;
    const TLevel& above = levels[levels.size() - 2];
    // If the folder was moved meanwhile, ".." leads elsewhere, and the names still queued would be
    // looked up in the wrong folder. The visit therefore stops.
    if (!parent || PlaceOf(parent.Get(), place) != 0 || !place.SameFolder(above.Place)) {
      visit.Failed(above.Path, parent ? ENOENT : errno);
      return false;
    }
    struct stat status {};
    // Both strings are taken out before pop_back destroys the level that `level` refers to.
    const std::string done = std::move(level.Name);
    const std::string donePath = std::move(level.Path);
    levels.pop_back();
    fd = std::move(parent);
    // The status is read afresh, as the callbacks may have changed the folder since it was
    // entered.
    if (fstatat(fd.Get(), done.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
      visit.Entry(fd.Get(), done, donePath, status);
    }
  }
}

}  // namespace quarrow
