/*
 * Counts the inodes in use on a filesystem as total minus free, but only for a path that is a
 * mount point; otherwise, or when the counts cannot be read, the result is 0.
 */
#include "platform/UsedInodes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace quarrow {

namespace {

bool IsMountPoint(const std::string& path) {
  struct statx info {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_INO, &info) != 0) {
    return false;
  }
  // The mask tells whether the attribute is reported at all; without that, a clear attribute bit
  // proves nothing.
  if (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) {
    return (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  }
  // Kernels before 5.8: a mount point lies on another device than its parent, or is "/".
  struct stat self {};
  struct stat parent {};
  return stat(path.c_str(), &self) == 0 && stat((path + "/..").c_str(), &parent) == 0 &&
         (self.st_dev != parent.st_dev || self.st_ino == parent.st_ino);
}

}  // namespace

uint64_t UsedInodesOfMount(const std::string& rootPath) {
  struct statvfs counts {};
  if (!IsMountPoint(rootPath) || statvfs(rootPath.c_str(), &counts) != 0 ||
      counts.f_files < counts.f_ffree) {
    return 0;
  }
  return counts.f_files - counts.f_ffree;
}

}  // namespace quarrow
