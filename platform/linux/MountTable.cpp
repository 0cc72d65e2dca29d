/*
 * Reads the mount table of this process and finds from it the root of the filesystem that holds
 * the current folder.
 */
#include "platform/MountTable.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quarrow {

std::vector<TMount> ReadMountTable() {
  std::ifstream file("/proc/self/mountinfo");
  std::stringstream text;
  text << file.rdbuf();
  return ParseMountInfo(text.str());
}

// Adds the final slash only where it is missing, so "/" stays as it is.
std::string AsRootPath(std::string path) {
  if (path.empty() || path.back() != '/') {
    path += '/';
  }
  return path;
}

std::string CurrentDriveRootPath() {
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) {
    return {};
  }
  const std::string folder = cwd;
  free(cwd);
  return AsRootPath(MountPointOf(folder, ReadMountTable()));
}

}  // namespace quarrow
