/*
 * Finds this user's trash folders on one drive and measures what they hold. TrashPlacesOf turns a
 * path into the drive's top folder and, if it lies there too, the home trash; UserTrashes opens
 * the trashes at those places, and TrashContentsOf walks them. Folders are checked through the
 * descriptor that is then used, so what was checked is what gets read. A single TSpaceCount runs
 * through all the trashes, because the links of one file may be spread over several of them.
 */
#include "actions/linux/TrashContents.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "actions/linux/TrashTree.h"
#include "platform/MountTable.h"

namespace quarrow {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// "/a/b" gives "/a"; "/a" and a name without a slash both give "/", which is where the climb in
// ExistingPartOf ends.
std::string ParentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The path with its links resolved, as far as it exists.
std::string ExistingPartOf(std::string path) {
  // Climbs one folder at a time until realpath succeeds: for /mnt/x/gone/f with only /mnt/x left,
  // the third try gives /mnt/x. A path already deleted thus still leads to its drive.
  while (true) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      std::string resolved = real;
      std::free(real);
      return resolved;
    }
    if (path == "/" || path.empty()) {
      return "/";
    }
    path = ParentOf(path);
  }
}

// The path with its links resolved; empty where it does not exist.
std::string RealPathOf(const std::string& path) {
  std::string resolved;
  if (char* real = realpath(path.c_str(), nullptr)) {
    resolved = real;
    std::free(real);
  }
  return resolved;
}

// A folder of this user's in `parentFd` on `device`, not through a link.
TFileDescriptor OwnFolder(int parentFd, const char* name, dev_t device) {
  // O_NOFOLLOW refuses a link as the last part of the name, and the device test refuses another
  // filesystem mounted there.
  TFileDescriptor folder(openat(parentFd, name, kFolderFlags | O_NOFOLLOW));
  struct stat status {};
  if (!folder || fstat(folder.Get(), &status) != 0 || status.st_uid != geteuid() ||
      status.st_dev != device) {
    return {};
  }
  return folder;
}

// Takes over `folder`. A trash without a usable files/ is left out, while one without info/ is
// kept with an empty Info, which users of the list must allow for.
void AddTrash(std::vector<TUserTrash>& trashes, TFileDescriptor folder, const std::string& path,
              dev_t device) {
  struct stat status {};
  if (!folder || fstat(folder.Get(), &status) != 0) {
    return;
  }
  // The home trash may be reached through a link to a top folder's trash: it counts once.
  for (const TUserTrash& known : trashes) {
    // Device and inode together identify a folder, whatever path led to it. The first one added
    // stays, so the home trash keeps its own path.
    struct stat knownStatus {};
    if (fstat(known.Folder.Get(), &knownStatus) == 0 && knownStatus.st_dev == status.st_dev &&
        knownStatus.st_ino == status.st_ino) {
      return;
    }
  }
  TUserTrash trash{.Path = path, .Folder = std::move(folder), .Files = {}, .Info = {}};
  trash.Files = OwnFolder(trash.Folder.Get(), "files", device);
  trash.Info = OwnFolder(trash.Folder.Get(), "info", device);
  if (trash.Files) {
    trashes.push_back(std::move(trash));
  }
}

// Counts the blocks of a file with other links only once all its links were met in the trash.
class TSpaceCount {
 public:
  void Add(const struct stat& status) {
    const int64_t bytes = int64_t{status.st_blocks} * 512;
    // A folder's link count may include its subfolders' ".." entries, so it says nothing about
    // other names and the folder is counted at once.
    if (S_ISDIR(status.st_mode) || status.st_nlink <= 1) {
      FBytes += bytes;
      return;
    }
    TLinked& linked = FLinked[{status.st_dev, status.st_ino}];
    linked.Bytes = bytes;
    linked.Links = status.st_nlink;
    ++linked.Met;
  }
  int64_t Bytes() const {
    int64_t bytes = FBytes;
    for (const auto& [identity, linked] : FLinked) {
      // A file of 4096 bytes with three links adds nothing while two were met, and 4096 once the
      // third is.
      bytes += linked.Met >= linked.Links ? linked.Bytes : 0;
    }
    return bytes;
  }

 private:
  struct TLinked {
    int64_t Bytes = 0;
    nlink_t Links = 0;
    nlink_t Met = 0;
  };
  int64_t FBytes = 0;
  // Keyed by device as well, since inode numbers are unique only within one filesystem.
  std::map<std::pair<dev_t, ino_t>, TLinked> FLinked;
};

void Measure(const TUserTrash& trash, TTrashContents& contents, TSpaceCount& space) {
  const TTrashTreeVisit visit{
      .Entry = [&](int, const std::string&, const std::string&,
                   const struct stat& status) { space.Add(status); },
      .Entering = nullptr,
      .Failed = [&](const std::string&, int) { ++contents.Unread; },
  };
  // fdopendir takes over the descriptor it is given and closedir closes it, so it gets a copy and
  // trash.Files stays open for the calls below.
  const int copy = fcntl(trash.Files.Get(), F_DUPFD_CLOEXEC, 0);
  DIR* files = copy >= 0 ? fdopendir(copy) : nullptr;
  if (files == nullptr) {
    // After a failed fdopendir the copy still belongs to this function.
    if (copy >= 0) {
      close(copy);
    }
    ++contents.Unread;
    return;
  }
  const std::string filesPath = trash.Path + "/files";
  while (const dirent* entry = readdir(files)) {
    const std::string name = entry->d_name;
    struct stat status {};
    if (name == "." || name == ".." ||
        fstatat(trash.Files.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      // An entry that vanished since it was listed counts neither as an item nor as unread.
      continue;
    }
    ++contents.Items;
    space.Add(status);
    if (S_ISDIR(status.st_mode)) {
      VisitTrashTree(trash.Files.Get(), name, filesPath + "/" + name, visit);
    }
  }
  closedir(files);
}

}  // namespace

TTrashPlaces TrashPlacesOf(const std::string& path, const std::string& homeTrash) {
  const std::vector<TMount> mounts = ReadMountTable();
  TTrashPlaces places;
  places.TopDir = MountPointOf(ExistingPartOf(path), mounts);
  // The home trash is kept only if its mount point is the same as the path's; otherwise emptying
  // this drive would reach into another one.
  if (std::string home = RealPathOf(homeTrash);
      !home.empty() && MountPointOf(home, mounts) == places.TopDir) {
    places.HomeTrash = std::move(home);
  }
  return places;
}

std::vector<TUserTrash> UserTrashes(const TTrashPlaces& places) {
  std::vector<TUserTrash> trashes;
  // O_PATH needs no read permission on the top folder itself, and the descriptor still serves as
  // the starting point for openat.
  const TFileDescriptor top(open(places.TopDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat topStatus {};
  if (!top || fstat(top.Get(), &topStatus) != 0) {
    return trashes;
  }
  const dev_t device = topStatus.st_dev;
  if (!places.HomeTrash.empty()) {
    TFileDescriptor folder(open(places.HomeTrash.c_str(), kFolderFlags));
    struct stat status {};
    if (folder && fstat(folder.Get(), &status) == 0 && status.st_dev == device) {
      AddTrash(trashes, std::move(folder), places.HomeTrash, device);
    }
  }
  const std::string uid = std::to_string(geteuid());
  // An administrator's .Trash is shared by all users: only with the sticky bit can no one take
  // away another's folder in it.
  const TFileDescriptor shared(openat(top.Get(), ".Trash", kFolderFlags | O_NOFOLLOW));
  struct stat sharedStatus {};
  if (shared && fstat(shared.Get(), &sharedStatus) == 0 && (sharedStatus.st_mode & S_ISVTX) != 0 &&
      sharedStatus.st_dev == device) {
    AddTrash(trashes, OwnFolder(shared.Get(), uid.c_str(), device),
             Joined(Joined(places.TopDir, ".Trash"), uid), device);
  }
  AddTrash(trashes, OwnFolder(top.Get(), (".Trash-" + uid).c_str(), device),
           Joined(places.TopDir, ".Trash-" + uid), device);
  return trashes;
}

TTrashContents TrashContentsOf(const TTrashPlaces& places) {
  TTrashContents contents;
  contents.MountPoint = places.TopDir;
  TSpaceCount space;
  // With one count for all trashes, a file whose two links lie in two different trashes is still
  // recognized as wholly in the trash.
  for (const TUserTrash& trash : UserTrashes(places)) {
    Measure(trash, contents, space);
  }
  contents.SpaceOnDisk = space.Bytes();
  return contents;
}

}  // namespace quarrow
