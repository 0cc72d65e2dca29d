#pragma once

#include "engine/RunObserver.h"
#include "engine/RunRequest.h"
#include "engine/RunState.h"

namespace quarrow {

// A listing run, start to end: the run state's counts and list reset for the request's N, the walk
// of its root, then the outcome told to the observer. Runs on the calling thread. The stop flag is
// the front end's: it clears state.Tag before the call and sets it from any thread to stop; the run
// then returns within a tenth of a second, even while a folder read does not return, and tells what
// it ranked and counted before the stop. Folders that could not be read (or only in part) are
// counted in state.UnreadFolders. Throws std::bad_alloc when memory ran out; nothing is told then.
void RunListing(const TRunRequest& request, TRunState& state, TRunObserver& observer);

}  // namespace quarrow
