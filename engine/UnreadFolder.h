#pragma once

#include <string>

namespace quarrow {

// A folder passed over because it, or part of it, could not be read: its path, and the errno that
// said so.
struct TUnreadFolder {
  std::string Path;
  int Error = 0;
};

}  // namespace quarrow
