#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarrow {

// One mounted filesystem, as the kernel's mount table gives it; on Windows one drive, its mount
// point the small drive letter and a colon ("c:").
struct TMount {
  std::string MountPoint;  // without a trailing '/', except "/" itself
  std::string FsType;      // "ext4", "nfs4", "tmpfs", ...
  std::string Source;      // "/dev/sda1", "server:/export", ...; on Windows "\\server\share"
                           // for a network drive
  unsigned Major = 0;      // the device numbers st_dev carries for files on it
  unsigned Minor = 0;
  std::string SuperOptions;  // the filesystem's own options: "rw,user_id=1000,group_id=1000"
  std::string Label;         // Windows: the volume label (none asked of a removable drive)
};

// The mounts of /proc/self/mountinfo text, in its order (later mounts hide earlier ones at the
// same place); octal escapes such as \040 in names are decoded.
std::vector<TMount> ParseMountInfo(std::string_view text);
// This process's mount table; empty when it cannot be read. On Windows the drives from a to z.
std::vector<TMount> ReadMountTable();

// Kernel filesystems that hold no user files (proc, sysfs, cgroup, ...).
bool IsPseudoFilesystem(std::string_view fsType);

// The mount point that holds `absolutePath` (a path without links, as getcwd gives it): the longest
// mount point that is the path or one of its parent folders; "/" when the table is empty.
std::string MountPointOf(std::string_view absolutePath, const std::vector<TMount>& mounts);

// A folder path as a run's root: the path with one trailing folder separator added when missing.
// On Windows '/' becomes '\' and a drive letter is made small ("C:/Data" gives "c:\Data\").
std::string AsRootPath(std::string path);

// The root path of the mount point that holds the current folder; on Windows its drive ("c:\"),
// empty when the current folder is gone (deleted) or has no drive letter.
std::string CurrentDriveRootPath();

}  // namespace quarrow
