#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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
  int64_t Size = 0;   // st_size
  int64_t MTime = 0;  // st_mtime, seconds since the epoch
};

// The enumeration of one folder: the constructor begins it, Next reports the entries in the order
// the directory read gives them, the destructor ends it. A folder that cannot be opened, or that is
// no longer the expected one, reports no entries; so does the rest of a folder whose read fails.
// Entries whose metadata cannot be read are passed over. The folder is opened without following a
// symbolic link in its last component, unless asked to (a root path given by the user); paths of
// PATH_MAX bytes or more are opened piece by piece.
enum class TLinkPolicy { NoFollow, Follow };

class TFolderReader {
 public:
  explicit TFolderReader(const std::string& folderPath,
                         std::optional<TFileIdentity> expected = std::nullopt,
                         TLinkPolicy links = TLinkPolicy::NoFollow);
  ~TFolderReader();
  TFolderReader(const TFolderReader&) = delete;
  TFolderReader& operator=(const TFolderReader&) = delete;

  // True when the folder was opened; false for one that reports no entries from the start.
  bool Opened() const { return FOpened; }
  // Fills `entry` with the next entry; false when there are no more (or the read failed).
  bool Next(TDirEntry& entry);

 private:
  bool Refill();

  int FFd = -1;
  bool FOpened = false;
  std::unique_ptr<char[]> FBuffer;
  size_t FUsed = 0;
  size_t FPos = 0;
};

// The identity of the folder a path names, following links (as a root path given by the user is
// followed); nullopt when it is not a readable folder's path.
std::optional<TFileIdentity> FolderIdentity(const std::string& folderPath);

}  // namespace quarrow
