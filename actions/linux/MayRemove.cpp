/*
 * Tells beforehand whether the user may take files out of their folders, and words the refusal.
 * MayNotRemoveReason asks about the folder first, then about the sticky rule, and gives an empty
 * reason where neither forbids it; MayNotRemoveText lists the paths paired with their reasons.
 */
#include "actions/linux/MayRemove.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/ShownPath.h"

namespace quarrow {

namespace {

constexpr size_t kPathsNamed = 5;

}  // namespace

std::string MayNotRemoveReason(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {};
  }
  // Keeps the slash, so "/a" gives "/" rather than an empty path. The folder is what counts, since
  // removing an entry changes the folder and not the file.
  const std::string folder = path.substr(0, slash + 1);
  // As the effective user, whose rights the move itself will have.
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    if (errno == EACCES || errno == EPERM) {
      return "you may not change the folder that holds it";
    }
    if (errno == EROFS) {
      return "the folder that holds it is on a read-only filesystem";
    }
    // Any other error does not prove a lack of rights, so no reason is given.
    return {};
  }
  // In a sticky folder (/tmp) only the owner of the file or of the folder takes a file out.
  struct stat folderStatus {};
  struct stat fileStatus {};
  if (stat(folder.c_str(), &folderStatus) == 0 && (folderStatus.st_mode & S_ISVTX) != 0 &&
      fstatat(AT_FDCWD, path.c_str(), &fileStatus, AT_SYMLINK_NOFOLLOW) == 0) {
    const uid_t user = geteuid();
    // Root is exempt from the sticky rule; otherwise owning either the file or the folder is
    // enough.
    if (user != 0 && fileStatus.st_uid != user && folderStatus.st_uid != user) {
      return "it belongs to another user, in a folder where only its owner may remove it";
    }
  }
  return {};
}

std::string MayNotRemoveText(
    const std::vector<std::pair<std::string, std::string>>& pathsAndReasons) {
  std::string text = pathsAndReasons.size() == 1
                         ? "You may not move this file to the trash or delete it:\n"
                         : "You may not move these " + std::to_string(pathsAndReasons.size()) +
                               " files to the trash or delete them:\n";
  // With 8 files, five are named and the line after them reads "and 3 more".
  for (size_t at = 0; at < pathsAndReasons.size() && at < kPathsNamed; ++at) {
    text += "\n" + ShownPath(pathsAndReasons[at].first) + ": " + pathsAndReasons[at].second;
  }
  if (pathsAndReasons.size() > kPathsNamed) {
    text += "\nand " + std::to_string(pathsAndReasons.size() - kPathsNamed) + " more";
  }
  return text + "\n\nNothing was tried; they stay as they are.";
}

}  // namespace quarrow
