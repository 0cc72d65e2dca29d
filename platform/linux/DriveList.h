#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DriveKind.h"
#include "platform/MountTable.h"
#include "platform/linux/DeviceFacts.h"

namespace quarrow {

// How large a filesystem is and how much of it is free to the user, in bytes.
struct TDriveSpace {
  uint64_t Total = 0;
  uint64_t Free = 0;

  bool operator==(const TDriveSpace&) const = default;
};

// One entry of the drive selector: a mounted filesystem a run can walk, or a folder the program
// was started on.
struct TDrive {
  std::string MountPoint;  // as the mount table gives it: "/" or without a trailing '/'
  TDriveKind Kind = TDriveKind::Fixed;
  // The volume label (fixed, optical, RAM; may be empty) or the connection's source (network).
  std::string Detail;
  std::string FsType;                // "ext4", ...; empty for a folder
  std::optional<TDriveSpace> Space;  // none where it was not asked or is not known

  bool operator==(const TDrive&) const = default;
};

// The drives of filesystems smaller than this are the system's own small places, not drives.
constexpr uint64_t kLeastDriveBytes = 1024 * 1024;

// The drives among `mounts`, sorted by mount point; of several mounts on one place the last, which
// hides the others. `spaces` gives the space of mount points by their path, where it was asked.
// Left out: pseudo filesystems (automount places among them) and what is mounted inside them; the
// runtime places (/run except /run/media, /dev, /sys, /proc); snaps' images; container runtimes'
// layers and namespaces; filesystems smaller than kLeastDriveBytes; FUSE mounts of other users
// than `user`, which only their owner may enter.
std::vector<TDrive> DrivesOf(const std::vector<TMount>& mounts, const TDeviceFacts& facts,
                             const std::map<std::string, TDriveSpace>& spaces, uid_t user);

// A name from /dev/disk/by-label with its \xHH escapes decoded.
std::string DecodeLabelName(std::string_view name);

// The labels in `byLabelFolder` and the removable disks under `blockFolder` (sysfs).
TDeviceFacts ReadDeviceFacts(const std::string& byLabelFolder = "/dev/disk/by-label",
                             const std::string& blockFolder = "/sys/class/block");

// The mounts of a mount table's text (/proc/self/mountinfo's format) that may be drives, their
// devices' links resolved, and the space of those that can be asked without the risk of a hang:
// no network or FUSE mount is asked.
struct TMountedPlaces {
  std::vector<TMount> Mounts;
  std::map<std::string, TDriveSpace> Spaces;
};
TMountedPlaces ReadMountedPlaces(std::string_view mountTable);
// This system's mount table as text.
std::string ReadMountTableText();

// The drive that holds `absoluteFolder`, as an index into `drives`; -1 when none does.
int DriveIndexOf(const std::vector<TDrive>& drives, std::string_view absoluteFolder);

}  // namespace quarrow
