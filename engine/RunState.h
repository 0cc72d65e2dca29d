#pragma once

#include <cstdint>

#include "engine/FileList.h"

namespace quarrow {

// The state of a listing run, owned by the front end for its whole life: the ranked list keeps the
// last run's files for the CSV export until the next run empties it.
struct TRunState {
  explicit TRunState(const TLocaleSettings& locale) : FileList(locale) {}

  TFileList FileList;  // holds MaxFiles and MinSize
  int64_t FileCount = 0;
  // The stop flag: 0 while the walk may go on, 1 once Stop was pressed. After a stop, FileCount
  // counts the files examined before it and FileList holds what was ranked until then.
  int32_t Tag = 0;
};

}  // namespace quarrow
