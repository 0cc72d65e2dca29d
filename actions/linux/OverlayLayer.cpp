/*
 * Tells which layer of an overlay holds a file by looking for the same relative path under the
 * overlay's upper directory. The file's open folder is asked for its filesystem type first, then
 * the mount table supplies the overlay's options, and an lstat below the upper directory decides.
 * NoteOverlayLayers does this for a whole list, reading the mount table once the first file is
 * found and sharing it with the rest.
 */
#include "actions/linux/OverlayLayer.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "actions/linux/FileDescriptor.h"

namespace quarrow {

namespace {

// The value of `name=` among a mount's comma-separated options, where a comma inside a value is
// written "\,"; empty when it is not there.
std::string OptionValue(std::string_view options, std::string_view name) {
  size_t start = 0;
  while (start <= options.size()) {
    size_t end = start;
    std::string value;
    // A backslash is dropped and the character after it kept, so "lowerdir=/a\,b,upperdir=/u"
    // splits into "lowerdir=/a,b" and "upperdir=/u", and asking for upperdir gives "/u".
    while (end < options.size() && options[end] != ',') {
      if (options[end] == '\\' && end + 1 < options.size()) {
        ++end;
      }
      value += options[end++];
    }
    if (value.starts_with(name) && value.size() > name.size() && value[name.size()] == '=') {
      return value.substr(name.size() + 1);
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

TOverlayLayer OverlayLayerOf(const TFoundFile& found, const std::vector<TMount>& mounts) {
  struct statfs filesystem {};
  if (!found.Folder || fstatfs(found.Folder.Get(), &filesystem) != 0 ||
      filesystem.f_type != OVERLAYFS_SUPER_MAGIC) {
    return TOverlayLayer::None;
  }
  const std::string mountPoint = MountPointOf(found.RealFolder, mounts);
  const TMount* overlay = nullptr;
  for (const TMount& mount : mounts) {
    if (mount.MountPoint == mountPoint) {
      overlay = &mount;  // the last mount at the place is the one seen there
    }
  }
  if (overlay == nullptr || overlay->FsType != "overlay") {
    return TOverlayLayer::Unknown;
  }
  const std::string upper = OptionValue(overlay->SuperOptions, "upperdir");
  if (upper.empty()) {
    return TOverlayLayer::Lower;  // an overlay of read-only layers only
  }
  struct stat status {};
  if (upper.front() != '/' || stat(upper.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return TOverlayLayer::Unknown;
  }
  // With the overlay mounted at /merged, the file f in /merged/x gives "/x/f"; for a mount at "/"
  // nothing is cut, as the folder's leading slash is still needed.
  const std::string inside =
      found.RealFolder.substr(mountPoint == "/" ? 0 : mountPoint.size()) + "/" + found.Name;
  if (lstat((upper + inside).c_str(), &status) == 0) {
    return TOverlayLayer::Upper;
  }
  // Only a name proved absent from the upper directory means a lower layer; an error such as
  // EACCES proves nothing.
  return errno == ENOENT || errno == ENOTDIR ? TOverlayLayer::Lower : TOverlayLayer::Unknown;
}

void NoteOverlayLayers(std::vector<TListedFile>& files) {
  std::vector<TMount> mounts;
  for (TListedFile& file : files) {
    const TFoundFile found = FindAsListed(file);
    if (!found.Failure.empty()) {
      continue;
    }
    if (mounts.empty()) {
      mounts = ReadMountTable();
    }
    file.Layer = OverlayLayerOf(found, mounts);
  }
}

}  // namespace quarrow
