#pragma once

#include <cstdint>
#include <string>

namespace quarrow {

// The count of used inodes (files less free files) of the filesystem mounted at `rootPath`: the
// entries a walk of the whole filesystem will meet. 0 when `rootPath` is not a mount point (the
// count would then cover entries outside the walk) or the filesystem reports no inode counts.
uint64_t UsedInodesOfMount(const std::string& rootPath);

}  // namespace quarrow
