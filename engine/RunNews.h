#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/RunObserver.h"
#include "engine/UnreadFolder.h"

namespace quarrow {

// The end of a run as a window shows it, made on the run's thread. The list is the run state's
// own, in order, so the window's thread only shows it.
struct TRunSummary {
  std::string RunTime;  // the run-time label's text
  int64_t FileCount = 0;
  int64_t UnreadFolders = 0;
  std::vector<TUnreadFolder> UnreadList;  // the first of them, named with the reason
  bool Stopped = false;
};

// What a run has told that its window has not taken yet.
struct TRunNews {
  std::optional<TScanProgress> Progress;  // the latest only
  std::optional<TRunSummary> Result;      // once the walk has ended; none when the run failed
  bool Ended = false;                     // the run's thread has done its last step
  std::string Failure;                    // why the run failed part-way, when it did
};

}  // namespace quarrow
