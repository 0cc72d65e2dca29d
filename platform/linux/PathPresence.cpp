/*
 * Tells whether a path names nothing; a dangling link still counts as something.
 */
#include "platform/PathPresence.h"

#include <sys/stat.h>

#include <cerrno>

namespace quarrow {

bool NamesNothing(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace quarrow
