#include "actions/linux/PermanentDelete.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <random>

#include "actions/linux/ActingSeams.h"
#include "actions/linux/FileDescriptor.h"
#include "actions/linux/FoundFile.h"
#include "actions/linux/OverlayLayer.h"
#include "engine/ShownPath.h"
#include "platform/DirEntry.h"
#include "platform/MountTable.h"

namespace quarrow {

namespace {

constexpr int kNameAttempts = 100;

TDeleteOutcome Failed(const std::string& text) {
  return {text, 0, false, false};
}

TDeleteOutcome Deleted(const TFoundFile& found) {
  const bool otherLinks = found.Status.st_nlink > 1;
  return {"", otherLinks ? 0 : int64_t{found.Status.st_blocks} * 512, otherLinks, false};
}

std::string HolderName() {
  static std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> pick(0, 35);
  std::string name = ".quarrow-delete-";
  for (int i = 0; i < 8; ++i) {
    const int c = pick(random);
    name += static_cast<char>(c < 10 ? '0' + c : 'a' + c - 10);
  }
  return name;
}

int MakeFolder(int folderFd, const std::string& name) {
  const auto& make = ActingSeams().MakeFolder;
  return (make ? make(folderFd, name.c_str(), 0700) : mkdirat(folderFd, name.c_str(), 0700)) == 0
             ? 0
             : errno;
}

// A fresh folder in `folderFd` that only this user can change: 0 or the errno.
int MakeHolder(int folderFd, std::string& name, TFileDescriptor& holder) {
  int error = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
    name = HolderName();
    error = MakeFolder(folderFd, name);
  }
  if (error != 0) {
    return error;
  }
  holder = TFileDescriptor(
      openat(folderFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (!holder || fstat(holder.Get(), &status) != 0) {
    error = errno;
    unlinkat(folderFd, name.c_str(), AT_REMOVEDIR);
    return error;
  }
  // Another user who may write to the folder could have put a folder of theirs in its place.
  return status.st_uid == geteuid() && (status.st_mode & 077) == 0 ? 0 : EPERM;
}

// Where a folder cannot be made for want of room: no block, no inode, or no link left.
bool IsNoRoom(int error) {
  return error == ENOSPC || error == EDQUOT || error == EMLINK;
}

// Whether the folder is on an overlay, where a rename copies a file of a lower layer up first: as
// much room as the file takes.
bool OnOverlay(int folderFd) {
  struct statfs filesystem {};
  return fstatfs(folderFd, &filesystem) == 0 && filesystem.f_type == OVERLAYFS_SUPER_MAGIC;
}

// `noRoom` tells where the move itself wanted room (a filesystem that copies on rename).
TDeleteOutcome DeleteThrough(const TFoundFile& found, int holderFd, const std::string& holderPath,
                             bool& noRoom) {
  BeforeStep(TActingStep::Move);
  if (const int error =
          RenameWithoutReplacing(found.Folder.Get(), found.Name, holderFd, found.Name);
      error != 0) {
    noRoom = IsNoRoom(error);
    return Failed("The file cannot be deleted: " + Reason(error));
  }
  BeforeStep(TActingStep::Moved);
  if (!HoldsFile(holderFd, found.Name, IdentityOf(found.Status))) {
    if (RenameWithoutReplacing(holderFd, found.Name, found.Folder.Get(), found.Name) == 0) {
      return Failed(AnotherFileFailure());
    }
    return Failed(AnotherFileFailure("in " + ShownPath(holderPath)));
  }
  if (unlinkat(holderFd, found.Name.c_str(), 0) != 0) {
    const int error = errno;
    RenameWithoutReplacing(holderFd, found.Name, found.Folder.Get(), found.Name);
    return Failed("The file cannot be deleted: " + Reason(error));
  }
  return Deleted(found);
}

// Needs no room at all: the name is checked to hold the file checked, then removed in the folder
// reached without links. Between the check and the removal another process that may write to
// the folder could put another file at the name, which would go instead: two system calls wide.
TDeleteOutcome DeleteInPlace(const TFoundFile& found) {
  BeforeStep(TActingStep::Unlink);
  struct stat now {};
  if (fstatat(found.Folder.Get(), found.Name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    return Failed(ChangedFailure("it is no longer there"));
  }
  if (IdentityOf(now) != IdentityOf(found.Status)) {
    return Failed(ChangedFailure("another file has taken its name"));
  }
  if (unlinkat(found.Folder.Get(), found.Name.c_str(), 0) != 0) {
    return Failed("The file cannot be deleted: " + Reason(errno));
  }
  return Deleted(found);
}

}  // namespace

TDeleteOutcome DeletePermanently(const TListedFile& file) {
  const TFoundFile found = FindAsListed(file);
  if (!found.Failure.empty()) {
    return Failed(found.Failure);
  }
  // A file of the upper layer is renamed as on any filesystem.
  const TOverlayLayer layer =
      OnOverlay(found.Folder.Get()) ? OverlayLayerOf(found, ReadMountTable()) : TOverlayLayer::None;
  if (layer == TOverlayLayer::Lower || layer == TOverlayLayer::Unknown) {
    TDeleteOutcome outcome = DeleteInPlace(found);
    if (outcome.Failure.empty() && layer == TOverlayLayer::Lower) {
      outcome.FreedBytes = 0;
      outcome.InLowerLayer = true;
    }
    return outcome;
  }
  std::string holderName;
  TFileDescriptor holder;
  if (const int error = MakeHolder(found.Folder.Get(), holderName, holder); error != 0) {
    return IsNoRoom(error) ? DeleteInPlace(found)
                           : Failed("The file cannot be deleted: " + Reason(error));
  }
  const std::string folder = found.RealFolder == "/" ? "" : found.RealFolder;
  bool noRoom = false;
  const TDeleteOutcome outcome =
      DeleteThrough(found, holder.Get(), folder + "/" + holderName + "/" + found.Name, noRoom);
  // Left only where a file that could not be put back is in it.
  unlinkat(found.Folder.Get(), holderName.c_str(), AT_REMOVEDIR);
  return noRoom ? DeleteInPlace(found) : outcome;
}

}  // namespace quarrow
