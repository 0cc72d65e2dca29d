#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/DirEntry.h"

namespace quarrow {

// One folder open for reading its entries. Opening follows no symbolic link in the last component
// unless asked to (a root path given by the user), takes paths of PATH_MAX bytes or more piece by
// piece, and succeeds only while the path still names the `expected` folder. On Windows a reparse
// point takes a symbolic link's place, long paths are opened with \\?\, and the names come with
// their metadata (kept in the chunk), so that Stat asks the system nothing.
class TOpenFolder {
 public:
  // Open() tells whether it worked; Error() then says why not (an errno value; ENOENT as well for
  // a path that names another folder than the one expected).
  TOpenFolder(const std::string& folderPath, std::optional<TFileIdentity> expected,
              bool followLink);
  // The folder at `relativePath` (names joined by the folder separator) below the open folder
  // `base`, following no symbolic link, if it is still the `expected` one: the cost is that of the
  // relative path alone. Safe on several threads that share `base`.
  TOpenFolder(const TOpenFolder& base, const std::string& relativePath,
              const TFileIdentity& expected);
  ~TOpenFolder();
  TOpenFolder(const TOpenFolder&) = delete;
  TOpenFolder& operator=(const TOpenFolder&) = delete;

  bool Open() const { return FFd >= 0; }
  int Error() const { return FError; }
  // The folder that is open, as the system tells it of the open folder itself.
  const TFileIdentity& Identity() const { return FIdentity; }

  // Appends the next buffer's worth of names; Failed (with Error() set) when the kernel refuses.
  // One thread at a time.
  TListed ReadNames(TNameChunk& names);
  // Fills `entry` with the metadata of the entry `name` of this folder: 0, or an errno value.
  // Safe on several threads at once; `entry.Name` is left as it is. `name` is one of the names in
  // a chunk that ReadNames filled (on Windows the metadata is read from beside it).
  int Stat(const char* name, TDirEntry& entry) const;

 private:
  void Check(const std::optional<TFileIdentity>& expected);

  int FFd = -1;
  int FError = 0;
  TFileIdentity FIdentity;
  // The mount the open folder belongs to, where the kernel tells (Linux 5.8 on).
  std::optional<uint64_t> FMountId;
  // Where a folder is opened below another by joining their paths (Windows), its own.
  std::string FPath;
};

// 0 when the folder opened, `found`, is the one `expected` (nullopt: any folder), else ENOENT: a
// path that names another folder than the one listed names a folder that vanished. A folder
// listed on a filesystem without file numbers (inode 0) is known by its device alone.
int ExpectedFolderError(const TFileIdentity& found, const std::optional<TFileIdentity>& expected);

// The identity of the folder a path names, following links (as a root path given by the user is
// followed); nullopt when it is not a folder's path.
std::optional<TFileIdentity> FolderIdentity(const std::string& folderPath);

// 0 when `folderPath` names a folder (links followed), ENOTDIR when it names something else, else
// the errno of the lookup: ENOENT for nothing there, EACCES where a folder on the way may not be
// searched.
int FolderPathError(const std::string& folderPath);

}  // namespace quarrow
