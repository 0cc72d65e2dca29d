#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/DirEntry.h"

namespace quarrow {

// A file as the ranked list holds it, on either platform: what an action on it expects to find at
// its path.
struct TListedFile {
  TListedFile() = default;
  TListedFile(std::string path, int64_t size, int64_t mtime, bool onDisk = false,
              std::optional<TFileIdentity> identity = std::nullopt)
      : Path(std::move(path)), Size(size), Mtime(mtime), OnDisk(onDisk), Identity(identity) {}

  std::string Path;   // the exact path bytes
  int64_t Size = 0;   // as ranked: the file size, or the space on disk where OnDisk
  int64_t Mtime = 0;  // the last write, in seconds since the epoch
  bool OnDisk = false;
  // Which file the walk met, where the front end knows it: a file of another identity at the path
  // is another file, however alike.
  std::optional<TFileIdentity> Identity;
};

}  // namespace quarrow
