/*
 * Finds the folders that hold the calling user's trash on the filesystem of a given path.
 * OwnTrashFolders resolves the path, looks up its mount point, and collects up to three places
 * there: the home trash when it lies on that same mount, the user's folder inside a shared .Trash,
 * and the user's own .Trash- folder at the top. Each place carries the device and inode seen when
 * it was found.
 */
#include "platform/TrashFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/MountTable.h"

namespace quarrow {

namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return home;
  }
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // A user without a password entry gives 0 with a null result, so both are checked. The entry's
  // strings lie in the buffer, and returning pw_dir copies it out in time.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return found->pw_dir;
  }
  return "/";
}

TFileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// The path with its links resolved; empty where it does not exist.
std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) {
    return {};
  }
  std::string resolved = real;
  std::free(real);
  return resolved;
}

// The folder `name` in the open folder `at`, if it is a real folder of this user's: one that
// another user made, or a link, takes no trash of this user's.
void AddOwnFolder(int at, const std::string& folder, const std::string& name,
                  std::vector<TTrashPlace>& places) {
  struct stat info {};
  if (fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode) &&
      info.st_uid == geteuid()) {
    // Joining to "/" the plain way would give "//.Trash-1000" for user 1000.
    places.push_back({folder == "/" ? "/" + name : folder + "/" + name, IdentityOf(info)});
  }
}

}  // namespace

std::string HomeTrashPath() {
  // A relative XDG_DATA_HOME is passed over as if unset.
  if (const char* dataHome = std::getenv("XDG_DATA_HOME");
      dataHome != nullptr && dataHome[0] == '/') {
    return std::string(dataHome) + "/Trash";
  }
  return HomeFolder() + "/.local/share/Trash";
}

std::vector<TTrashPlace> OwnTrashFolders(const std::string& rootPath) {
  std::vector<TTrashPlace> places;
  const std::string root = RealPath(rootPath);
  if (root.empty()) {
    return places;
  }
  const std::vector<TMount> mounts = ReadMountTable();
  const std::string topDir = MountPointOf(root, mounts);
  const std::string home = RealPath(HomeTrashPath());
  struct stat info {};
  if (!home.empty() && MountPointOf(home, mounts) == topDir && stat(home.c_str(), &info) == 0 &&
      S_ISDIR(info.st_mode)) {
    places.push_back({home, IdentityOf(info)});
  }
  const int top = open(topDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (top < 0) {
    return places;
  }
  const std::string uid = std::to_string(geteuid());
  const int shared = openat(top, ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (shared >= 0) {
    // Without the sticky bit, whoever may write in .Trash could rename or remove another user's
    // folder there, so such a .Trash is ignored.
    if (fstat(shared, &info) == 0 && (info.st_mode & S_ISVTX) != 0) {
      AddOwnFolder(shared, topDir == "/" ? "/.Trash" : topDir + "/.Trash", uid, places);
    }
    close(shared);
  }
  AddOwnFolder(top, topDir, ".Trash-" + uid, places);
  close(top);
  return places;
}

}  // namespace quarrow
