#pragma once

#include <algorithm>
#include <memory>

#include "engine/FolderSource.h"
#include "engine/ListingWindow.h"
#include "engine/RunState.h"
#include "engine/WalkTuning.h"
#include "platform/Cores.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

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

// A listing run, start to end, through the window operations only: clear the result, busy cursor,
// Stop shown, run state reset from the number field, the walk of the selected drive's root, the
// report appended in one go, caret to the start, run time shown, cursor restored, Stop hidden.
// Runs on the calling thread; the front end stops it by setting state.Tag from any thread, and it
// returns within a tenth of a second, even while a folder read does not return. A stopped run
// reports what it ranked and counted before the stop. Folders that could not be read (or only in
// part) are counted in state.UnreadFolders. Throws std::bad_alloc when memory ran out, after the
// busy cursor is reset and Stop hidden; the report is then not made.
void RunListing(TListingWindow& window, TRunState& state, const TLocaleSettings& locale,
                const TScanOptions& options = {});

}  // namespace quarrow
