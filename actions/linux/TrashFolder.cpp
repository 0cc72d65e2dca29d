/*
 * Decides which trash takes a file and opens that trash's two folders as descriptors.
 * ChooseTrashFor compares the device and mount point of the home trash with those of the file's
 * folder, and OpenTrash acts on the answer, so both calls need the same device and home path. The
 * home trash is made with its missing parents; in a mount's top folder the shared .Trash is tried
 * before the user's own folder. Errors travel back as errno values, with 0 for success.
 */
#include "actions/linux/TrashFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "actions/linux/SystemMount.h"

namespace quarrow {

namespace {

// O_PATH needs no read permission on the folder itself; such a descriptor serves fstat and the *at
// calls, but cannot list entries.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

std::string Joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string ParentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// The path with its links resolved, as far as it exists: the home trash may not be made yet.
std::string ExistingPartOf(std::string path) {
  // Climbs one folder for each failure of realpath: where only /home/u exists,
  // /home/u/.local/share/Trash ends as /home/u after three steps. "/" ends the loop at the latest.
  while (true) {
    if (char* real = realpath(path.c_str(), nullptr)) {
      std::string resolved = real;
      std::free(real);
      return resolved;
    }
    if (path == "/") {
      return path;
    }
    path = ParentOf(path);
  }
}

// The search starts at 1 because the leading slash would give mkdir an empty path. EEXIST passes
// even for a plain file; the open with O_DIRECTORY that follows refuses it.
int MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) {
      return errno;
    }
  }
  return mkdir(path.c_str(), 0700) != 0 && errno != EEXIST ? errno : 0;
}

// EEXIST says only that the name is taken, so the open decides: a link or a plain file under that
// name fails there.
int OpenFolderIn(int parentFd, const char* name, TFileDescriptor& folder) {
  if (mkdirat(parentFd, name, 0700) != 0 && errno != EEXIST) {
    return errno;
  }
  folder = TFileDescriptor(openat(parentFd, name, kFolderFlags | O_NOFOLLOW));
  return folder ? 0 : errno;
}

int OpenParts(int trashFd, TTrashFolder& trash) {
  if (const int error = OpenFolderIn(trashFd, "files", trash.Files); error != 0) {
    return error;
  }
  return OpenFolderIn(trashFd, "info", trash.Info);
}

// A trash folder in a place others may write to: a real folder of this user's on `device`.
int OpenOwnFolder(int parentFd, const std::string& name, dev_t device, TFileDescriptor& folder) {
  if (const int error = OpenFolderIn(parentFd, name.c_str(), folder); error != 0) {
    return error;
  }
  struct stat status {};
  if (fstat(folder.Get(), &status) != 0) {
    return errno;
  }
  // Owner and device are read from the open descriptor, so they belong to the very folder used
  // afterwards, even if its name is given to another one meanwhile.
  if (status.st_uid != geteuid()) {
    return EPERM;
  }
  return status.st_dev == device ? 0 : EXDEV;
}

int OpenHomeTrash(const std::string& homeTrash, dev_t device, TTrashFolder& trash) {
  trash.Path = homeTrash;
  trash.TopDir.clear();
  if (const int error = MakeFolders(homeTrash); error != 0) {
    return error;
  }
  const TFileDescriptor folder(open(homeTrash.c_str(), kFolderFlags));
  struct stat status {};
  if (!folder || fstat(folder.Get(), &status) != 0) {
    return errno;
  }
  if (status.st_dev != device) {
    return EXDEV;
  }
  return OpenParts(folder.Get(), trash);
}

int OpenTopDirTrash(const std::string& topDir, dev_t device, TTrashFolder& trash) {
  const std::string uid = std::to_string(geteuid());
  trash.Path = Joined(topDir, ".Trash-" + uid);
  trash.TopDir = topDir;
  const TFileDescriptor top(open(topDir.c_str(), kFolderFlags));
  struct stat status {};
  if (!top || fstat(top.Get(), &status) != 0) {
    return errno;
  }
  if (status.st_dev != device) {
    return EXDEV;
  }
  // An administrator's .Trash is shared by all users: only with the sticky bit can no one take
  // away another's folder in it.
  const TFileDescriptor shared(openat(top.Get(), ".Trash", kFolderFlags | O_NOFOLLOW));
  TFileDescriptor own;
  // Any failure here, even in making files/ or info/, falls through to .Trash-$uid instead of
  // being returned. Path already names that folder and changes only when the shared one succeeds.
  if (shared && fstat(shared.Get(), &status) == 0 && (status.st_mode & S_ISVTX) != 0 &&
      OpenOwnFolder(shared.Get(), uid, device, own) == 0 && OpenParts(own.Get(), trash) == 0) {
    trash.Path = Joined(Joined(topDir, ".Trash"), uid);
    return 0;
  }
  if (const int error = OpenOwnFolder(top.Get(), ".Trash-" + uid, device, own); error != 0) {
    return error;
  }
  return OpenParts(own.Get(), trash);
}

}  // namespace

TTrashChoice ChooseTrashFor(const std::string& realFolder, dev_t device,
                            const std::string& homeTrash) {
  const std::vector<TMount> mounts = ReadMountTable();
  TTrashChoice choice;
  // Set before the search, so that the mount point stands even when no entry of the table matches.
  choice.Mount.MountPoint = MountPointOf(realFolder, mounts);
  // The last mount at the place is the one seen there.
  for (const TMount& mount : mounts) {
    if (mount.MountPoint == choice.Mount.MountPoint) {
      choice.Mount = mount;
    }
  }
  const std::string homePart = ExistingPartOf(homeTrash);
  struct stat home {};
  // The device alone is not enough: a bind mount has the same st_dev, yet a rename between two
  // mounts fails with EXDEV.
  choice.Home = stat(homePart.c_str(), &home) == 0 && home.st_dev == device &&
                MountPointOf(homePart, mounts) == choice.Mount.MountPoint;
  choice.DesktopShows = choice.Home || !IsSystemInternalMount(choice.Mount);
  return choice;
}

int OpenTrash(const TTrashChoice& choice, dev_t device, const std::string& homeTrash,
              TTrashFolder& trash) {
  return choice.Home ? OpenHomeTrash(homeTrash, device, trash)
                     : OpenTopDirTrash(choice.Mount.MountPoint, device, trash);
}

}  // namespace quarrow
