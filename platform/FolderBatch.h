#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DirEntry.h"

namespace quarrow {

// All entries of one folder, in the directory's order, held in two flat buffers so that a batch
// reused from folder to folder allocates nothing once it has grown.
class TFolderBatch {
 public:
  void Clear() {
    FItems.clear();
    FNames.clear();
  }
  // Makes room for `entries` more entries whose names take `nameBytes` more bytes.
  void Reserve(size_t entries, size_t nameBytes) {
    FItems.reserve(FItems.size() + entries);
    FNames.reserve(FNames.size() + nameBytes);
  }
  void Add(const TDirEntry& entry);
  size_t Size() const { return FItems.size(); }
  // The entry at `index`; its name stays valid while the batch is not changed.
  TDirEntry At(size_t index) const;

 private:
  struct TItem {
    size_t NameOffset;
    size_t NameLength;
    bool IsFolder;
    uint64_t Device;
    uint64_t Inode;
    int64_t Size;
    int64_t MTime;
    int64_t Blocks;
  };
  std::vector<TItem> FItems;
  std::string FNames;
};

// Replaces the batch's content with the folder's entries (see TFolderReader); false when the folder
// could not be opened.
bool ReadFolder(const std::string& folderPath, std::optional<TFileIdentity> expected,
                TLinkPolicy links, TFolderBatch& batch);

}  // namespace quarrow
