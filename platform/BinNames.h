#pragma once

#include <span>
#include <string_view>

namespace quarrow {

// The whole names, in capitals, of the folders in which this system keeps deleted files on every
// drive, besides RECYCLED and $RECYCLE: the walk passes them over at any depth, in any letter
// case, so that the bin's files never rank. None on Linux, where the desktop's trash folders are
// known by place, not by name.
std::span<const std::string_view> RecycleBinNames();

}  // namespace quarrow
