#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/FolderSource.h"
#include "engine/RunFilters.h"
#include "engine/WalkTuning.h"
#include "platform/Cores.h"

namespace quarrow {

// How a run walks: settings of the walk itself, not of what it lists.
struct TScanOptions {
  // Threads that walk the tree; 0 walks it on one thread, reading each folder by itself.
  unsigned Workers = AvailableCores();
  // How many there may grow to while they are blocked waiting for the disk or the network, which
  // may answer a few hundred requests at once. Each holds a few folders open and a buffer of
  // names.
  unsigned MostWorkers = std::max(4 * AvailableCores(), 256u);
  // Ranks the space each file takes on disk (st_blocks x 512) instead of its size.
  bool OnDisk = false;
  // Where folders are read from; the disk when null.
  std::shared_ptr<TFolderSource> Source;
  TWalkTuning Tuning;
};

// Everything a listing run needs, given by the front end when it starts the run: the engine asks
// the front end for nothing afterwards.
struct TRunRequest {
  // The folder to walk, ending in the folder separator; empty when no drive is selected, which
  // walks nothing and reports a count of 0.
  std::string RootPath;
  // How many files to rank; below 1 ranks none (files are still counted).
  int32_t MaxFiles = 100;
  TScanOptions Options;
  // Narrows what is listed; empty, every file is.
  TRunFilters Filters = {};
  // How many of the largest folders to rank besides the files, by their totals; below 1 adds up
  // no totals, and the walk holds nothing more.
  int32_t MaxFolders = 0;
};

}  // namespace quarrow
