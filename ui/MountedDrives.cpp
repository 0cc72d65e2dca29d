/*
 * Builds the drive list in stages: the table text is parsed into mounts, device facts are read
 * from UDisks over the system bus and then supplemented, labels still missing are asked of the
 * devices themselves, and DrivesOf combines it all for the current user's id.
 */
#include "ui/MountedDrives.h"

#include <unistd.h>

#include <QDBusConnection>
#include <map>
#include <string>
#include <utility>

#include "platform/MountTable.h"
#include "platform/linux/DeviceFacts.h"
#include "ui/BlockLabel.h"
#include "ui/UDisks.h"

namespace quarrow::qtwindow {

std::vector<TDrive> MountedDrives(std::string_view mountTable) {
  const TMountedPlaces places = ReadMountedPlaces(mountTable);
  TDeviceFacts facts = ReadUDisksFacts(QDBusConnection::systemBus());
  AddDeviceFacts(facts, ReadDeviceFacts());
  for (const TMount& mount : places.Mounts) {
    // Where udev made no link (a label added since, a system without udev) the device tells.
    if (mount.Source.starts_with("/dev/") && !facts.Labels.contains(mount.Source)) {
      // An empty answer is not stored, so Labels gains an entry only where a label was found.
      if (std::string label = BlockDeviceLabel(mount.Source); !label.empty()) {
        facts.Labels[mount.Source] = std::move(label);
      }
    }
  }
  return DrivesOf(places.Mounts, facts, places.Spaces, getuid());
}

std::vector<TDrive> MountedDrives() {
  return MountedDrives(ReadMountTableText());
}

}  // namespace quarrow::qtwindow
