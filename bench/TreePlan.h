#pragma once

#include <cstdint>
#include <vector>

namespace quarrow::bench {

// One folder of a generated tree. Folder 0 is the root; every other folder's parent comes before
// it.
struct TFolderPlan {
  uint32_t Parent = 0;
  uint32_t Depth = 0;    // the root has depth 0
  uint32_t Ordinal = 0;  // its place among its parent's subfolders
  uint32_t Files = 0;
};

struct TTreePlan {
  std::vector<TFolderPlan> Folders;
  uint64_t FileCount = 0;
};

constexpr uint32_t kMaxDepth = 12;

// The shape of a tree of `fileCount` files, the same for the same seed: about 17 files a folder on
// average, fan-out heavy tailed (a folder with many subfolders tends to get more), depth at most
// kMaxDepth, file counts per folder log-normal, and from 40,000 files on a few folders of 10,000
// files or more.
TTreePlan PlanTree(uint64_t fileCount, uint64_t seed);
// All `fileCount` files in the root.
TTreePlan PlanOneFolder(uint64_t fileCount);

}  // namespace quarrow::bench
