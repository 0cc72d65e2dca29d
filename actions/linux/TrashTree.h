#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>

namespace quarrow {

// A depth-first visit of what a folder in the trash holds, as measuring and emptying need it:
// no link is followed and no other mount entered, and two descriptors are held at most whatever
// the depth (a folder is left for its child and opened again through "..", checked to be the same
// folder). A folder is told after everything in it, so that a removal can take it then.
struct TTrashTreeVisit {
  // Every entry below the top folder, with its folder's descriptor and its path for messages;
  // folders after their content.
  std::function<void(int folderFd, const std::string& name, const std::string& path,
                     const struct stat& status)>
      Entry;
  // Before a folder is opened: may make it readable and writable to its owner, for a removal.
  std::function<void(int folderFd, const std::string& name, const struct stat& status)> Entering;
  // A folder that could not be opened or read, or lies on another mount, with the errno; the
  // visit goes on past it.
  std::function<void(const std::string& path, int error)> Failed;
};

// Visits what the folder `name` of `parentFd` holds; the folder itself is not told. `path` names it
// in failures. False when the visit had to end early: a folder, left for its child, was found
// moved (reported through Failed as well).
bool VisitTrashTree(int parentFd, const std::string& name, const std::string& path,
                    const TTrashTreeVisit& visit);

}  // namespace quarrow
