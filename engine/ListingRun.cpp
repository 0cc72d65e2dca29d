/*
 * Takes one listing from a reset state to a single report. The counts and lists are cleared first,
 * then the root is walked, the list put in order and the outcome handed to the observer. An
 * exception on the way leaves before the observer is told.
 */
#include "engine/ListingRun.h"

#include <atomic>
#include <string>
#include <vector>

#include <algorithm>
#include <cstddef>
#include <memory>
#include "engine/RunFilters.h"
#include "engine/RunRequest.h"
#include "engine/UnreadFolder.h"

#include "engine/LargeFolder.h"
#include "engine/Walk.h"
#include "platform/UsedInodes.h"

namespace quarrow {

namespace {

// Whether the walk was cut short by the stop flag; `rootError` tells why the root was not read.
bool Walk(const TRunRequest& request, TRunState& state, TRunObserver& observer, int& rootError) {
  // A negative folder count is raised to 0 before the cast, as -1 would turn into the largest
  // size_t.
  TWalk walk(state, request.RootPath, request.MaxFiles, request.Options, request.Filters,
             static_cast<size_t>(std::max(request.MaxFolders, 0)));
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
  state.UnreadList.clear();
  state.ResetList(request.MaxFiles);
  state.Folders.clear();
  int rootError = 0;
  // With an empty root path the walk is skipped, and the observer is told of a run that was not
  // stopped and had root error 0.
  const bool stopped = !request.RootPath.empty() && Walk(request, state, observer, rootError);
  state.PutListInOrder();
  observer.RunEnded({.FileList = state.FileList,
                     .Locale = state.Locale(),
                     .FileCount = state.FileCount,
                     .UnreadFolders = state.UnreadFolders,
                     .UnreadList = state.UnreadList,
                     .Stopped = stopped,
                     .RootError = rootError,
                     .Folders = state.Folders});
}

}  // namespace quarrow
