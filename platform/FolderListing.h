#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DirEntry.h"
#include "platform/FolderBatch.h"

namespace quarrow {

// The names in one folder listed first and their metadata read afterwards, so that the entries of
// a large folder can be read by several threads at once. Together they give what TFolderReader
// gives: the constructor opens the folder as it does and lists every name in the directory's order
// ("." and ".." left out; the rest of a listing whose read fails is missing); the folder stays open
// until the listing is destroyed.
class TFolderListing {
 public:
  TFolderListing(const std::string& folderPath, std::optional<TFileIdentity> expected,
                 TLinkPolicy links);
  ~TFolderListing();
  TFolderListing(const TFolderListing&) = delete;
  TFolderListing& operator=(const TFolderListing&) = delete;

  // True when the folder was opened; false for one that lists no names.
  bool Opened() const { return FOpened; }
  size_t Size() const { return FStarts.size(); }
  std::string_view Name(size_t index) const;

  // Fills `entry` with the entry at `index` and its own metadata (lstat); false when that cannot
  // be read. Safe to call from several threads at once.
  bool Stat(size_t index, TDirEntry& entry) const;
  // Appends the entries `begin` to `end` (excluded) in their order, each with its own metadata
  // (lstat); an entry whose metadata cannot be read is passed over. Safe to call from several
  // threads at once, each with its own batch.
  void StatInto(size_t begin, size_t end, TFolderBatch& batch) const;

 private:
  int FFd = -1;
  bool FOpened = false;
  std::string FNames;  // each name followed by '\0', for fstatat
  std::vector<size_t> FStarts;
  std::vector<TDirEntry> FEntries;  // Windows: each entry's metadata, which comes with its name
};

}  // namespace quarrow
