#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/FolderSource.h"
#include "engine/ListingWindow.h"
#include "engine/RunState.h"

namespace quarrow {

// The walk: every folder below a root, depth first in the directory's own order, each file counted
// and offered to the ranked list. It stays on the root's filesystem and follows no link. Progress
// is shown once on entering each folder; a stop (Tag set to 1) ends the walk at its next entry.
// Folders that cannot be read contribute nothing. An explicit stack and a folder read in full
// before its subfolders are walked keep deep trees from exhausting the stack or the descriptors.
class TFolderScan {
 public:
  // `onDisk` ranks the space each file takes on disk instead of its size.
  TFolderScan(TRunState& state, TListingWindow& window, TFolderSource& source, bool onDisk = false)
      : FState(state), FWindow(window), FSource(source), FOnDisk(onDisk) {}

  // The filesystem's count of used inodes, shown as the total to expect; 0 when unknown.
  void SetExpectedEntries(uint64_t expected) { FProgress.ExpectedEntries = expected; }
  // How far the walk has come, as last handed to ShowProgress.
  const TScanProgress& Progress() const { return FProgress; }

  // Walks the folder at `rootPath` (ending in '/'). A root that cannot be read counts nothing.
  void ScanFolder(const std::string& rootPath);

 private:
  struct TFrame {
    TFolderBatch Batch;
    size_t Next = 0;
    size_t PathLength = 0;
  };

  void EnterFolder(size_t depth, std::optional<TFileIdentity> expected);

  TRunState& FState;
  TListingWindow& FWindow;
  TFolderSource& FSource;
  const bool FOnDisk;
  TScanProgress FProgress;
  std::string FPath;
  std::vector<TFrame> FFrames;  // kept between folders so their batches are reused
};

}  // namespace quarrow
