#pragma once

#include <cstddef>
#include <string>

namespace quarrow {

// A folder passed over because it, or part of it, could not be read, and why: the errno of the
// first failure met in it (ENOENT for a folder that was removed or moved away while the run went
// on, so that its name no longer led to the folder listed).
struct TUnreadFolder {
  std::string Path;  // ending in the folder separator
  int Error = 0;
};

// A run names the first this many unread folders it meets; the count goes on beyond them, so the
// names of a drive with millions of unreadable folders never fill memory.
constexpr size_t kMostUnreadNamed = 1000;

}  // namespace quarrow
