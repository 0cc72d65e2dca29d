#pragma once

#include "engine/ListingWindow.h"
#include "engine/RunState.h"
#include "platform/Cores.h"
#include "platform/LocaleSettings.h"

namespace quarrow {

struct TScanOptions {
  // Threads that read folders ahead of the walk; 0 reads each folder on the walk's own thread.
  unsigned Workers = AvailableCores();
  // How many there may grow to while they wait for the disk.
  unsigned MostWorkers = 4 * AvailableCores();
  // Ranks the space each file takes on disk (st_blocks x 512) instead of its size.
  bool OnDisk = false;
};

// A listing run, start to end, through the window operations only: clear the result, busy cursor,
// Stop shown, run state reset from the number field, the walk of the selected drive's root, the
// report appended in one go, caret to the start, run time shown, cursor restored, Stop hidden.
// A stopped run reports what it ranked and counted before the stop. Runs on the calling thread;
// the front end stops it by setting state.Tag from any thread.
void RunListing(TListingWindow& window, TRunState& state, const TLocaleSettings& locale,
                const TScanOptions& options = {});

}  // namespace quarrow
