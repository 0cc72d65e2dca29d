#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/MountTable.h"
#include "ui/DeviceFacts.h"

namespace quarrow {

enum class TDriveKind { Fixed, Removable, Optical, Ram, Network, Folder };

// One entry of the drive selector: a mounted filesystem a run can walk, or a folder the program
// was started on.
struct TDrive {
  std::string MountPoint;  // as the mount table gives it: "/" or without a trailing '/'
  TDriveKind Kind = TDriveKind::Fixed;
  // The volume label (fixed, optical, RAM; may be empty) or the connection's source (network).
  std::string Detail;

  bool operator==(const TDrive&) const = default;
};

// The drives among `mounts`, sorted by mount point; of several mounts on one place the last, which
// hides the others. Left out: pseudo filesystems and what is mounted inside them; the runtime
// places (/run except /run/media, /dev, /sys, /proc); snaps' images; container runtimes' layers
// and namespaces.
std::vector<TDrive> DrivesOf(const std::vector<TMount>& mounts, const TDeviceFacts& facts);

// A name from /dev/disk/by-label with its \xHH escapes decoded.
std::string DecodeLabelName(std::string_view name);

// The labels in `byLabelFolder` and the removable disks under `blockFolder` (sysfs).
TDeviceFacts ReadDeviceFacts(const std::string& byLabelFolder = "/dev/disk/by-label",
                             const std::string& blockFolder = "/sys/class/block");

// The drives of a mount table's text (/proc/self/mountinfo's format): its folders, with the
// facts about their devices that this system gives: UDisks2 where it runs, udev's links and sysfs,
// and libblkid for labels still missing.
std::vector<TDrive> MountedDrives(std::string_view mountTable);
// The drives of this system.
std::vector<TDrive> MountedDrives();

// The drive that holds `absoluteFolder`, as an index into `drives`; -1 when none does.
int DriveIndexOf(const std::vector<TDrive>& drives, std::string_view absoluteFolder);

}  // namespace quarrow
