/*
 * Reads the kernel's mount list for this process and finds the mount point that holds the current
 * folder, returned with a trailing '/'.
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

std::string AsRootPath(std::string path) {
  if (path.empty() || path.back() != '/') {
    path += '/';
  }
  return path;
}

std::string CurrentDriveRootPath() {
  std::string folder;
  // Given no buffer, getcwd allocates one itself, which has to be freed here.
  if (char* cwd = getcwd(nullptr, 0)) {
    folder = cwd;
    free(cwd);
  }
  return AsRootPath(MountPointOf(folder.empty() ? "/" : folder, ReadMountTable()));
}

}  // namespace quarrow
