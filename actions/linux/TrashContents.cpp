#include "actions/linux/TrashContents.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "actions/linux/FileDescriptor.h"
#include "platform/DirEntry.h"
#include "platform/TrashFolders.h"

namespace quarrow {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Folders deeper than this below files/ are counted, not entered: each level holds a descriptor.
constexpr int kMostDepth = 128;

// Adds up the sizes and blocks of everything in the open folder `folder` on `device`; counts its
// entries as items where `items` is given.
void AddUp(int folder, dev_t device, int depth, TTrashContents& contents, int64_t* items) {
  const int listed = dup(folder);
  DIR* dir = listed >= 0 ? fdopendir(listed) : nullptr;
  if (dir == nullptr) {
    if (listed >= 0) {
      close(listed);
    }
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    if (IsDotOrDotDot(entry->d_name)) {
      continue;
    }
    if (items != nullptr) {
      ++*items;
    }
    struct stat info {};
    if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_dev != device) {
      continue;
    }
    contents.SpaceOnDisk += static_cast<int64_t>(info.st_blocks) * 512;
    if (!S_ISDIR(info.st_mode)) {
      contents.Bytes += info.st_size;
    } else if (depth < kMostDepth) {
      const TFileDescriptor below(openat(folder, entry->d_name, kFolderFlags));
      if (below) {
        AddUp(below.Get(), device, depth + 1, contents, nullptr);
      }
    }
  }
  closedir(dir);
}

}  // namespace

TTrashContents MeasureTrash(const std::string& rootPath) {
  TTrashContents contents;
  for (const TTrashPlace& place : OwnTrashFolders(rootPath)) {
    const TFileDescriptor trash(open(place.Path.c_str(), kFolderFlags));
    struct stat info {};
    if (!trash || fstat(trash.Get(), &info) != 0 ||
        TFileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)} !=
            place.Identity) {
      continue;
    }
    contents.Folders.push_back(place.Path);
    const TFileDescriptor files(openat(trash.Get(), "files", kFolderFlags));
    if (files) {
      AddUp(files.Get(), info.st_dev, 0, contents, &contents.Items);
    }
  }
  return contents;
}

}  // namespace quarrow
