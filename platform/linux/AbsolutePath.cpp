/*
 * Makes a relative path absolute by joining its parts to the current folder, without asking
 * whether they exist; an empty result means that the current folder is unknown.
 */
#include "platform/AbsolutePath.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace quarrow {

namespace {

std::string CurrentFolder() {
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) {
    return {};
  }
  std::string folder = cwd;
  free(cwd);
  return folder;
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  if (path.starts_with('/')) {
    return path;
  }
  std::string absolute = CurrentFolder();
  if (absolute.empty()) {
    return {};
  }
  bool leading = true;  // only ".." parts so far
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = std::string_view(path).substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") {
      continue;
    }
    // Only leading ".." parts are folded, as getcwd's path holds no symbolic links; after a name
    // that may be one, ".." stays. From /a/b, "../c" gives /a/c, and the root stays "/".
    if (part == ".." && leading) {
      absolute.resize(std::max<size_t>(absolute.rfind('/'), 1));
      continue;
    }
    leading = false;
    if (!absolute.ends_with('/')) {
      absolute += '/';
    }
    absolute += part;
  }
  return absolute;
}

}  // namespace quarrow
