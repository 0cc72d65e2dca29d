/*
 * Collects a folder's entries into one reusable batch. ReadFolder clears it first, so nothing from
 * the previous folder remains, and its result tells only whether the folder opened.
 */
#include "platform/FolderBatch.h"

#include "platform/FolderReader.h"

namespace quarrow {

void TFolderBatch::Add(const TDirEntry& entry) {
  // The offset is taken before the name is appended, and stays right when FNames reallocates, as a
  // view would not.
  FItems.push_back({FNames.size(), entry.Name.size(), entry.IsFolder, entry.Device, entry.Inode,
                    entry.Size, entry.MTime, entry.Blocks});
  FNames.append(entry.Name);
}

TDirEntry TFolderBatch::At(size_t index) const {
  const TItem& item = FItems[index];
  return {std::string_view(FNames).substr(item.NameOffset, item.NameLength),
          item.IsFolder,
          item.Device,
          item.Inode,
          item.Size,
          item.MTime,
          item.Blocks};
}

bool ReadFolder(const std::string& folderPath, std::optional<TFileIdentity> expected,
                TLinkPolicy links, TFolderBatch& batch) {
  batch.Clear();
  TFolderReader reader(folderPath, expected, links);
  TDirEntry entry;
  while (reader.Next(entry)) {
    batch.Add(entry);
  }
  return reader.Opened();
}

}  // namespace quarrow
