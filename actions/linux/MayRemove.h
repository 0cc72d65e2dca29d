#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quarrow {

// Why this process may not take the file at `path` out of its folder (move it to the trash or
// delete it), as the system answers for the process's own user, before anything is tried: empty
// where it may, or where that cannot be told beforehand (the action then says why it failed). A
// file listed by the administrator may sit in a folder its user cannot change.
std::string MayNotRemoveReason(const std::string& path);

// The text that tells the user before any question which files they may not move, each with why.
std::string MayNotRemoveText(
    const std::vector<std::pair<std::string, std::string>>& pathsAndReasons);

}  // namespace quarrow
