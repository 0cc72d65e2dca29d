#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/DirEntry.h"
#include "platform/FolderListing.h"

namespace quarrow {

// The enumeration of one folder: the constructor begins it, Next reports the entries in the order
// the directory read gives them, the destructor ends it. A folder that cannot be opened, or that is
// no longer the expected one, reports no entries; so does the rest of a folder whose read fails.
// Entries whose metadata cannot be read are passed over. The folder is opened without following a
// symbolic link in its last component, unless asked to (a root path given by the user); paths of
// PATH_MAX bytes or more are opened piece by piece.
class TFolderReader {
 public:
  explicit TFolderReader(const std::string& folderPath,
                         std::optional<TFileIdentity> expected = std::nullopt,
                         TLinkPolicy links = TLinkPolicy::NoFollow);

  // True when the folder was opened; false for one that reports no entries from the start.
  bool Opened() const { return FListing.Opened(); }
  // Fills `entry` with the next entry; false when there are no more (or the read failed).
  bool Next(TDirEntry& entry);

 private:
  TFolderListing FListing;
  size_t FNext = 0;
};

// The identity of the folder a path names, following links (as a root path given by the user is
// followed); nullopt when it is not a readable folder's path.
std::optional<TFileIdentity> FolderIdentity(const std::string& folderPath);

}  // namespace quarrow
