/*
 * Walks a folder one entry at a time over a listing that has already read the names.
 */
#include "platform/FolderReader.h"

#include <sys/stat.h>

namespace quarrow {

TFolderReader::TFolderReader(const std::string& folderPath, std::optional<TFileIdentity> expected,
                             TLinkPolicy links)
    : FListing(folderPath, expected, links) {}

bool TFolderReader::Next(TDirEntry& entry) {
  while (FNext < FListing.Size()) {
    // The index moves on before the result is known, so an entry that fails is not tried again.
    if (FListing.Stat(FNext++, entry)) {
      return true;
    }
  }
  return false;
}

std::optional<TFileIdentity> FolderIdentity(const std::string& folderPath) {
  struct stat info {};
  if (stat(folderPath.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return std::nullopt;
  }
  return TFileIdentity{info.st_dev, info.st_ino};
}

}  // namespace quarrow
