#pragma once

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "platform/DirEntry.h"

namespace quarrow {

// One folder being read: its names in buffers, then each name's metadata.
class TFolder {
 public:
  virtual ~TFolder() = default;
  // Appends the next names to `names`; End once all are read, Failed when the rest cannot be.
  // One thread at a time.
  virtual TListed ReadNames(TNameChunk& names) = 0;
  // Why ReadNames failed: an errno value.
  virtual int ListingError() const = 0;
  // The metadata of the entry `name`: 0, or an errno value. Safe on several threads at once.
  virtual int Stat(const char* name, TDirEntry& entry) const = 0;
  // The folder at `relativePath` below this one (names each ending in the folder separator), if
  // it is still the `expected` one; nullptr with `error` set (an errno value, ENOENT for a folder
  // that vanished or was replaced) when it cannot be opened. Safe on several threads at once.
  virtual std::unique_ptr<TFolder> OpenBelow(const std::string& relativePath,
                                             const TFileIdentity& expected, int& error) const = 0;
};

// Whether an error of opening a folder tells that its name no longer leads to the folder that was
// listed: it was removed, or moved away (backup folders rotated during the run), or another folder,
// a file or a link took its name. A root so gone fails the run; a folder below it is counted among
// the unread folders as gone (ENOENT), since its files may still be on the drive elsewhere.
inline bool Vanished(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

// Where the walk reads folders from: the disk, or a test's fake. Safe on several threads at once.
class TFolderSource {
 public:
  virtual ~TFolderSource() = default;
  // The walk's root, opened once (following a symbolic link given as `rootPath`, ending in the
  // folder separator), with the identity of the folder opened; nullptr with `error` set (an errno
  // value) when it is no folder that can be opened.
  virtual std::unique_ptr<TFolder> OpenRoot(const std::string& rootPath, TFileIdentity& identity,
                                            int& error) = 0;
  // The folders a walk of `rootPath` passes over as recycle bins, whatever their names: on the
  // disk the desktop's trash folders of the user who runs it (OwnTrashFolders).
  virtual std::vector<TFileIdentity> BinFolders(
      [[maybe_unused]] const std::string& rootPath) const {
    return {};
  }
};

// The folders on disk.
std::shared_ptr<TFolderSource> DiskFolderSource();

}  // namespace quarrow
