#include "engine/ListingRun.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/LargeFolder.h"
#include "engine/Walk.h"
#include "engine/WalkTuning.h"
#include "platform/UsedInodes.h"

namespace quarrow {

namespace {

// Whether the walk was cut short by the stop flag; `rootError` tells why the root was not read.
bool Walk(const TRunRequest& request, TRunState& state, TRunObserver& observer, int& rootError) {
  const TScanOptions& options = request.Options;
  TWalkSetup setup;
  setup.Source = options.Source;
  setup.Workers = std::max(options.Workers, 1u);
  setup.MostWorkers = options.Workers == 0 ? 1 : std::max(options.MostWorkers, options.Workers);
  setup.HandOver = options.Workers > 1;
  setup.OnDisk = options.OnDisk;
  setup.MostFolders = static_cast<size_t>(std::max(request.MaxFolders, 0));
  setup.Filters = request.Filters;
  setup.Tuning = options.Tuning;
  TWalk walk(state, request.RootPath, setup);
  const bool stopped = walk.Run(
      state.Tag, [&](const TScanProgress& progress) { observer.ShowProgress(progress); },
      UsedInodesOfMount(request.RootPath));
  rootError = walk.RootError();
  state.Folders = walk.Folders();
  return stopped;
}

}  // namespace

void RunListing(const TRunRequest& request, TRunState& state, TRunObserver& observer) {
  state.FileCount = 0;
  state.UnreadFolders = 0;
  state.ResetList(request.MaxFiles);
  state.Folders.clear();
  int rootError = 0;
  const bool stopped = !request.RootPath.empty() && Walk(request, state, observer, rootError);
  state.PutListInOrder();
  observer.RunEnded({.FileList = state.FileList,
                     .Locale = state.Locale(),
                     .FileCount = state.FileCount,
                     .UnreadFolders = state.UnreadFolders,
                     .Stopped = stopped,
                     .RootError = rootError,
                     .Folders = state.Folders});
}

}  // namespace quarrow
