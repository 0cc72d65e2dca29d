#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/RunState.h"

namespace quarrow::qtwindow {

// Reads quarrow-cli --null records (size TAB mtime TAB path NUL) as they arrive, in pieces of any
// size, offering each file to a run state's list: the stream of the listing as administrator.
// Every path must lie below `rootPath`; a record of any other shape breaks the stream, and what
// follows is refused.
class TNullRecordReader {
 public:
  explicit TNullRecordReader(std::string rootPath) : FRootPath(std::move(rootPath)) {}

  // Takes the next bytes: false once the stream holds something that is no record.
  bool Take(std::string_view bytes, TRunState& state);
  // Whether the stream so far ends where a record ends, and nothing was broken.
  bool Whole() const { return !FBroken && FPending.empty(); }
  // Whether a record of another shape came.
  bool Broken() const { return FBroken; }
  int64_t Records() const { return FRecords; }

 private:
  bool TakeRecord(std::string_view record, TRunState& state);

  const std::string FRootPath;
  std::string FPending;  // the start of a record whose end has not come yet
  int64_t FRecords = 0;
  bool FBroken = false;
};

}  // namespace quarrow::qtwindow
