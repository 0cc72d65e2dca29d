#pragma once

#include <string_view>
#include <vector>

#include "platform/linux/DriveList.h"

namespace quarrow::qtwindow {

// The drives of a mount table's text (/proc/self/mountinfo's format): its folders, with the
// facts about their devices that this system gives: UDisks2 where it runs, udev's links and sysfs,
// and libblkid for labels still missing.
std::vector<TDrive> MountedDrives(std::string_view mountTable);
// The drives of this system.
std::vector<TDrive> MountedDrives();

}  // namespace quarrow::qtwindow
