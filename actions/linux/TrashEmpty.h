#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "actions/linux/TrashContents.h"

namespace quarrow {

// What emptying a drive's trash did.
struct TTrashEmptied {
  int64_t Removed = 0;  // entries of files/ removed with their information files
  // What was left, each with why, in the system's words.
  std::vector<std::pair<std::string, std::string>> Failures;
};

// Empties this user's trash folders at `places` (see UserTrashes) as the
// freedesktop.org Trash standard has it: each entry of files/ is removed, a folder with all
// it holds, and then its information file; information files left without an entry go too, and
// the folders' size cache. No link is followed and no other mount entered; an entry that could
// not be removed wholly keeps its information file. Other users' trash is never touched.
TTrashEmptied EmptyTrash(const TTrashPlaces& places);

}  // namespace quarrow
