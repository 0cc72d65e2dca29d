/*
 * Tells whether an opened folder is the expected one by device and inode, answering with an errno
 * value.
 */
#include "platform/FolderRead.h"

#include <cerrno>

namespace quarrow {

int ExpectedFolderError(const TFileIdentity& found, const std::optional<TFileIdentity>& expected) {
  const bool same = !expected || (found.Device == expected->Device &&
                                  (expected->Inode == 0 || found.Inode == expected->Inode));
  return same ? 0 : ENOENT;
}

}  // namespace quarrow
