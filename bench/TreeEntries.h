#pragma once

#include <cstdint>
#include <string>

#include "bench/Random.h"

namespace quarrow::bench {

struct TFileShape {
  std::string Name;
  int64_t Size = 0;
  int64_t MTime = 0;
};

// The name of a folder, unique among its parent's subfolders by its ordinal; a few are odd (blanks,
// commas, quotes, UTF-8, a leading full stop).
std::string FolderName(uint32_t ordinal, TRandom& random);

// The `index`-th file of a folder (unique within the folder by its index) in a tree of
// `treeFiles` files: names mostly plain, some odd; sizes log-normal with a Pareto tail, about three
// files a tree of a terabyte or more; last-write times over 2008-2024, more of them recent, and a
// rare one before 1970 or after 2107.
void MakeFileShape(uint32_t index, uint64_t treeFiles, TRandom& random, TFileShape& shape);

}  // namespace quarrow::bench
