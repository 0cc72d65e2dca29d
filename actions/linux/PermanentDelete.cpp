#include "actions/linux/PermanentDelete.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "actions/linux/FileDescriptor.h"
#include "actions/linux/FoundFile.h"
#include "engine/ShownPath.h"

namespace quarrow {

namespace {

constexpr int kNameAttempts = 100;

TDeleteOutcome Failed(const std::string& text) {
  return {text, 0, false};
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

// A fresh folder in `folderFd` that only this user can change: 0 or the errno.
int MakeHolder(int folderFd, std::string& name, TFileDescriptor& holder) {
  int error = EEXIST;
  for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
    name = HolderName();
    error = mkdirat(folderFd, name.c_str(), 0700) == 0 ? 0 : errno;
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

TDeleteOutcome DeleteThrough(const TFoundFile& found, int holderFd, const std::string& holderPath) {
  if (const int error =
          RenameWithoutReplacing(found.Folder.Get(), found.Name, holderFd, found.Name);
      error != 0) {
    return Failed("The file cannot be deleted: " + Reason(error));
  }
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
  const bool otherLinks = found.Status.st_nlink > 1;
  return {"", otherLinks ? 0 : int64_t{found.Status.st_blocks} * 512, otherLinks};
}

}  // namespace

TDeleteOutcome DeletePermanently(const TListedFile& file) {
  const TFoundFile found = FindAsListed(file);
  if (!found.Failure.empty()) {
    return Failed(found.Failure);
  }
  std::string holderName;
  TFileDescriptor holder;
  if (const int error = MakeHolder(found.Folder.Get(), holderName, holder); error != 0) {
    return Failed("The file cannot be deleted: " + Reason(error));
  }
  const std::string folder = found.RealFolder == "/" ? "" : found.RealFolder;
  const TDeleteOutcome outcome =
      DeleteThrough(found, holder.Get(), folder + "/" + holderName + "/" + found.Name);
  // Left only where a file that could not be put back is in it.
  unlinkat(found.Folder.Get(), holderName.c_str(), AT_REMOVEDIR);
  return outcome;
}

}  // namespace quarrow
