#include "platform/TrashFolders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return found->pw_dir;
  }
  return "/";
}

std::string HomeTrash() {
  if (const char* dataHome = std::getenv("XDG_DATA_HOME");
      dataHome != nullptr && dataHome[0] == '/') {
    return std::string(dataHome) + "/Trash";
  }
  return HomeFolder() + "/.local/share/Trash";
}

TFileIdentity IdentityOf(const struct stat& info) {
  return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// The folder `name` in the open folder `at`, if it is a real folder of this user's: one that
// another user made, or a link, takes no trash of this user's.
std::optional<TFileIdentity> OwnFolder(int at, const std::string& name) {
  struct stat info {};
  if (fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
      info.st_uid != geteuid()) {
    return std::nullopt;
  }
  return IdentityOf(info);
}

}  // namespace

std::vector<TFileIdentity> OwnTrashFolders(const std::string& rootPath) {
  std::vector<TFileIdentity> folders;
  struct stat info {};
  if (stat(HomeTrash().c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    folders.push_back(IdentityOf(info));
  }
  char* real = realpath(rootPath.c_str(), nullptr);
  if (real == nullptr) {
    return folders;
  }
  const std::string topDir = MountPointOf(real, ReadMountTable());
  std::free(real);
  const int top = open(topDir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (top < 0) {
    return folders;
  }
  const std::string uid = std::to_string(geteuid());
  if (const auto own = OwnFolder(top, ".Trash-" + uid)) {
    folders.push_back(*own);
  }
  const int shared = openat(top, ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (shared >= 0) {
    if (fstat(shared, &info) == 0 && (info.st_mode & S_ISVTX) != 0) {
      if (const auto own = OwnFolder(shared, uid)) {
        folders.push_back(*own);
      }
    }
    close(shared);
  }
  close(top);
  return folders;
}

}  // namespace quarrow
