#include "engine/FolderScan.h"

#include "engine/EntryFilter.h"

namespace quarrow {

void TFolderScan::EnterFolder(size_t depth, std::optional<TFileIdentity> expected) {
  if (FFrames.size() <= depth) {
    FFrames.resize(depth + 1);
  }
  TFrame& frame = FFrames[depth];
  frame.Next = 0;
  frame.PathLength = FPath.size();
  frame.Batch.Clear();

  FProgress.FileCount = FState.FileCount;
  FProgress.Folder = FPath;
  FWindow.ShowProgress(FProgress);
  if (FState.Tag != 0) {
    return;
  }
  FSource.Read(FPath, expected, frame.Batch);
  FProgress.EntriesSeen += frame.Batch.Size();
}

void TFolderScan::ScanFolder(const std::string& rootPath) {
  const auto root = FolderIdentity(rootPath);
  if (!root) {
    return;
  }
  FPath = rootPath;
  EnterFolder(0, std::nullopt);
  size_t depth = 0;
  while (true) {
    TFrame& frame = FFrames[depth];
    if (FState.Tag != 0 || frame.Next >= frame.Batch.Size()) {
      if (depth == 0) {
        break;
      }
      --depth;
      FPath.resize(FFrames[depth].PathLength);
      continue;
    }
    const TDirEntry entry = frame.Batch.At(frame.Next++);
    switch (ClassifyEntry(entry.Name, entry.IsFolder, entry.Device, root->Device)) {
      case TEntryKind::PassOver:
        break;
      case TEntryKind::Folder:
        FPath.append(entry.Name);
        FPath += '/';
        EnterFolder(++depth, TFileIdentity{entry.Device, entry.Inode});
        break;
      case TEntryKind::File:
        ++FState.FileCount;
        FState.Offer(FOnDisk ? entry.Blocks * 512 : entry.Size, entry.MTime, FPath, entry.Name);
        break;
    }
  }
}

}  // namespace quarrow
