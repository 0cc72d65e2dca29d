#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/DirEntry.h"

namespace quarrow {

// One folder being read: its names in buffers, then each name's metadata.
class TFolder {
 public:
  virtual ~TFolder() = default;
  // Appends the next names to `names`; End once all are read, Failed when the rest cannot be.
  // One thread at a time.
  virtual TListed ReadNames(TNameChunk& names) = 0;
  // The metadata of the entry `name`: 0, or an errno value. Safe on several threads at once.
  virtual int Stat(const char* name, TDirEntry& entry) const = 0;
};

// Where the walk reads folders from: the disk, or a test's fake. Safe on several threads at once.
class TFolderSource {
 public:
  virtual ~TFolderSource() = default;
  // The folder at `folderPath` (ending in the folder separator), if it is still the `expected` one
  // (nullopt for the walk's root, which may be given as a symbolic link); nullptr with `error` set
  // (an errno value, ENOENT for a folder that vanished or was replaced) when it cannot be opened.
  virtual std::unique_ptr<TFolder> Open(const std::string& folderPath,
                                        std::optional<TFileIdentity> expected, int& error) = 0;
  // The identity of the walk's root; nullopt when it is not a folder.
  virtual std::optional<TFileIdentity> RootIdentity(const std::string& rootPath) = 0;
};

// The folders on disk.
std::shared_ptr<TFolderSource> DiskFolderSource();

}  // namespace quarrow
