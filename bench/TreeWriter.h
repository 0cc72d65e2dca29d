#pragma once

#include <cstdint>
#include <string>

#include "bench/TreePlan.h"

namespace quarrow::bench {

// Makes the planned tree below the empty folder `root`: folders first, then each folder's files,
// sparse (ftruncate) with their last-write times set, on `threads` threads, the largest folders
// first. Every name is made relative to an open folder. Returns the first failure as a message,
// empty when the whole tree was made.
std::string WriteTree(const TTreePlan& plan, const std::string& root, uint64_t seed,
                      unsigned threads);

}  // namespace quarrow::bench
