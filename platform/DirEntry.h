#pragma once

#include <cstdint>
#include <string_view>

namespace quarrow {

// Which file a path named when it was listed: a folder is only read if it still is that folder.
struct TFileIdentity {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool operator==(const TFileIdentity&) const = default;
};

// One entry as the folder's own listing and lstat report it.
struct TDirEntry {
  std::string_view Name;  // valid until the next call that fills this entry
  bool IsFolder = false;
  uint64_t Device = 0;
  uint64_t Inode = 0;
  int64_t Size = 0;    // st_size
  int64_t MTime = 0;   // st_mtime, seconds since the epoch
  int64_t Blocks = 0;  // st_blocks: the space on disk in units of 512 bytes
};

// Whether opening a folder follows a symbolic link in its last component.
enum class TLinkPolicy { NoFollow, Follow };

}  // namespace quarrow
