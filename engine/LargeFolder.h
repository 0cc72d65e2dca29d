#pragma once

#include <cstdint>
#include <string>

namespace quarrow {

// What a folder holds, itself and everything below it.
struct TFolderTotal {
  int64_t Size = 0;         // bytes
  int64_t SpaceOnDisk = 0;  // bytes of the blocks taken
  int64_t Files = 0;
  // Some part of it could not be read: the total counts the part that was.
  bool Partial = false;
  bool operator==(const TFolderTotal&) const = default;
};

// One of the largest folders of a run.
struct TLargeFolder {
  std::string Path;  // ending in the folder separator
  TFolderTotal Total;
  bool operator==(const TLargeFolder&) const = default;
};

}  // namespace quarrow
