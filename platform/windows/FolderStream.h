#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/DirEntry.h"

namespace quarrow {

// One folder's entries as Windows lists them, read through the folder's own handle in blocks of
// many entries: name, attributes, size, last-write time, space on disk and file index come with the
// listing, so no entry is opened. The folder is opened without following a reparse point unless
// asked to, and only when it is still the `expected` folder (volume serial and file index). An
// entry's Device is its volume's serial; a junction or volume mount point is a folder whose Device
// is no volume's, so that a walk passes over it as a folder of another filesystem; a symbolic link
// is a file of its own size, as on Linux.
class TFolderStream {
 public:
  TFolderStream(const std::string& folderPath, std::optional<TFileIdentity> expected,
                TLinkPolicy links);
  ~TFolderStream();
  TFolderStream(const TFolderStream&) = delete;
  TFolderStream& operator=(const TFolderStream&) = delete;

  bool Opened() const { return FHandle != nullptr; }
  // The next entry ("." and ".." left out); false at the end or when a read fails. The name stays
  // valid until the next call.
  bool Next(TDirEntry& entry);

 private:
  bool ReadBlock();

  void* FHandle = nullptr;
  uint64_t FVolume = 0;
  std::unique_ptr<uint64_t[]> FBlock;  // 8-byte aligned, as the records in it are
  size_t FAt = 0;                      // the next record's offset; 0 with FFilled false: none left
  bool FFilled = false;
  bool FFirst = true;
  std::string FName;
};

// The identity of the folder a path names, following reparse points; nullopt when it is not a
// folder's path.
std::optional<TFileIdentity> WindowsFolderIdentity(const std::string& folderPath);

}  // namespace quarrow
