#pragma once

#include <string>

namespace quarrow::qtwindow {

// The volume label of a block device ("/dev/sda1") as libblkid reads it, from its cache or, where
// this user may read the device, from the device itself; empty when it has none or cannot tell.
std::string BlockDeviceLabel(const std::string& device);

}  // namespace quarrow::qtwindow
