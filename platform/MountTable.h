#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarrow {

// What a drive is, where the system tells (Windows); Other for every Linux mount.
enum class TDriveKind { Other, Removable, Fixed, Network, CdRom, RamDisk };

// One mounted filesystem, as the kernel's mount table gives it; on Windows one drive, its mount
// point the small drive letter and a colon ("c:").
struct TMount {
  std::string MountPoint;  // without a trailing '/', except "/" itself
  std::string FsType;      // "ext4", "nfs4", "tmpfs", ...
  std::string Source;      // "/dev/sda1", "server:/export", ...
  unsigned Major = 0;      // the device numbers st_dev carries for files on it
  unsigned Minor = 0;
  TDriveKind Kind = TDriveKind::Other;
  std::string Label;  // Windows: the volume label; for a network drive the connection's name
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

// A drive as a drive selector shows it, in small letters: "c: [system]" for a fixed, CD-ROM or RAM
// drive (empty brackets without a label), "z: \\server\share" for a network drive, "a:" for
// a removable drive or any other mount.
std::string DriveText(const TMount& drive);

// A folder path as a run's root: the path with one trailing folder separator added when missing.
// On Windows '/' becomes '\' and a drive letter is made small ("C:/Data" gives "c:\Data\").
std::string AsRootPath(std::string path);

// The root path of the mount point that holds the current folder; on Windows its drive ("c:\"),
// empty when the current folder has no drive letter.
std::string CurrentDriveRootPath();

}  // namespace quarrow
