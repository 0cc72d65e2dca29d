/*
 * Moves a listed file into a trash by renaming it, and answers beforehand whether the trash can
 * hold it and has room. MoveToTrash finds the file, chooses and opens a trash, and hands both to
 * MoveInto, which claims a name by creating the information file and only then renames the file to
 * it. What arrived is compared with the file that was found, and PutBack reverses the move when
 * they differ. The steps work on open folder descriptors, so a folder renamed meanwhile does not
 * redirect them.
 */
#include "actions/linux/Trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <system_error>

#include "actions/linux/ActingSeams.h"
#include "actions/linux/FileDescriptor.h"
#include "actions/linux/FoundFile.h"
#include "actions/linux/OverlayLayer.h"
#include "actions/linux/TrashFolder.h"
#include "actions/linux/TrashInfo.h"
#include "engine/ShownPath.h"
#include "platform/MountTable.h"

namespace quarrow {

namespace {

// Enough for any trash a person keeps; an end to the search all the same.
constexpr unsigned kMostAttempts = 100000;

std::string NoDesktopTrashFailure(const TMount& mount) {
  return "The desktop keeps no trash on " + mount.MountPoint + " (" + mount.FsType +
         "), a part of the system: a file moved there could be neither restored nor emptied";
}

TTrashOutcome Failed(const std::string& text) {
  return {text, "", 0, false, false, false};
}

// NoRoom is set for a full filesystem or an exhausted quota alone; running out of free names
// (EEXIST) leaves it false.
TTrashOutcome Failed(const std::string& text, int error) {
  TTrashOutcome outcome = Failed(text + ": " + Reason(error));
  outcome.NoRoom = error == ENOSPC || error == EDQUOT;
  return outcome;
}

int WriteAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno != EINTR) {
      return errno;
    }
    // A short write moves on by what was taken: 200 of 300 bytes leaves 100 for the next round. An
    // interrupted call adds nothing and is repeated.
    written += n > 0 ? static_cast<size_t>(n) : 0;
  }
  return 0;
}

// The information file, complete, or none: 0, EEXIST where the name is taken, or the errno.
int WriteInfoFile(const TTrashFolder& trash, const std::string& infoName, const std::string& text) {
  // O_EXCL makes creating the file the claim on the name: of two processes trying the same one, a
  // single one succeeds and the other gets EEXIST.
  const TFileDescriptor info(openat(trash.Info.Get(), infoName.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!info) {
    return errno;
  }
  int error = WriteAll(info.Get(), text);
  // Syncing brings out write errors the filesystem had put off, before the file itself is moved.
  // EINVAL means that this filesystem cannot sync such a file, which is accepted.
  if (error == 0 && fsync(info.Get()) != 0 && errno != EINVAL) {
    error = errno;
  }
  if (error != 0) {
    unlinkat(trash.Info.Get(), infoName.c_str(), 0);
  }
  return error;
}

std::string OriginalPath(const std::string& realFolder, const std::string& name,
                         const TTrashFolder& trash) {
  // The root folder is replaced by an empty string so that a file in it becomes "/name" and not
  // "//name".
  return TrashInfoPath((realFolder == "/" ? "" : realFolder) + "/" + name, trash.TopDir);
}

// What the rename moved is not the file checked: another took its name in between. It goes back
// where it was, if that name is still free; else it stays in the trash with its information.
TTrashOutcome PutBack(const TTrashFolder& trash, const std::string& trashName,
                      const std::string& infoName, const TFoundFile& found) {
  if (RenameWithoutReplacing(trash.Files.Get(), trashName, found.Folder.Get(), found.Name) == 0) {
    unlinkat(trash.Info.Get(), infoName.c_str(), 0);
    return Failed(AnotherFileFailure());
  }
  return Failed(
      AnotherFileFailure("in the trash as " + ShownPath(trash.Path + "/files/" + trashName)));
}

// The information file first, then the file, under the first name free in both parts.
TTrashOutcome MoveInto(const TTrashFolder& trash, const TFoundFile& found) {
  // The text holds the original path and the time but not the name in the trash, so one text
  // serves for every attempt.
  const std::string info =
      TrashInfoText(OriginalPath(found.RealFolder, found.Name, trash), std::time(nullptr));
  for (unsigned attempt = 1; attempt <= kMostAttempts; ++attempt) {
    const std::string trashName = TrashName(found.Name, attempt);
    const std::string infoName = trashName + std::string(kTrashInfoSuffix);
    int error = WriteInfoFile(trash, infoName, info);
    if (error == EEXIST) {
      // The information file there belongs to another entry and must not be removed.
      continue;
    }
    if (error != 0) {
      return Failed("The trash's information file cannot be written in " + ShownPath(trash.Path),
                    error);
    }
    BeforeStep(TActingStep::Move);
    // The name can still be taken in files/ by an entry without an information file. The rename
    // then fails with EEXIST instead of replacing that entry, and the next name is tried.
    error = RenameWithoutReplacing(found.Folder.Get(), found.Name, trash.Files.Get(), trashName);
    if (error == 0) {
      BeforeStep(TActingStep::Moved);
    }
    if (error == 0 && !HoldsFile(trash.Files.Get(), trashName, IdentityOf(found.Status))) {
      return PutBack(trash, trashName, infoName, found);
    }
    if (error == 0) {
      const bool otherLinks = found.Status.st_nlink > 1;
      // st_blocks counts units of 512 bytes whatever the filesystem's block size: 8 blocks are
      // 4096 bytes.
      return {"",
              trash.Path + "/files/" + trashName,
              otherLinks ? 0 : int64_t{found.Status.st_blocks} * 512,
              otherLinks,
              false,
              false};
    }
    // Without its file the information would describe nothing, so it goes before the next attempt
    // as well as before a failure. The errno of the rename is already kept in `error`.
    unlinkat(trash.Info.Get(), infoName.c_str(), 0);
    if (error != EEXIST) {
      return Failed("The file cannot be moved to the trash", error);
    }
  }
  return Failed("The trash holds too many files of this name", EEXIST);
}

}  // namespace

bool TrashHasRoom(const std::string& path) {
  TListedFile file;
  file.Path = path;
  const TFoundFile found = FindAsListed(file);
  struct statvfs filesystem {};
  // Only the path was filled in, so the lookup's Failure is not consulted here: an open folder is
  // enough to ask the filesystem.
  if (!found.Folder || fstatvfs(found.Folder.Get(), &filesystem) != 0) {
    return true;
  }
  // Root may use the blocks and inodes kept back for it.
  const bool root = geteuid() == 0;
  const auto blocks = root ? filesystem.f_bfree : filesystem.f_bavail;
  const auto inodes = root ? filesystem.f_ffree : filesystem.f_favail;
  // A filesystem that counts no inodes (f_files 0) makes them as needed.
  return blocks > 0 && (filesystem.f_files == 0 || inodes > 0);
}

bool DesktopTrashHolds(const std::string& path, const std::string& homeTrash) {
  TListedFile file;
  file.Path = path;
  const TFoundFile found = FindAsListed(file);
  if (!found.Folder) {
    return true;
  }
  struct stat folder {};
  if (fstat(found.Folder.Get(), &folder) != 0) {
    return true;
  }
  return ChooseTrashFor(found.RealFolder, folder.st_dev, homeTrash).DesktopShows;
}

TTrashOutcome MoveToTrash(const TListedFile& file, const std::string& homeTrash) {
  const TFoundFile found = FindAsListed(file);
  if (!found.Failure.empty()) {
    return Failed(found.Failure);
  }
  const TTrashChoice choice = ChooseTrashFor(found.RealFolder, found.Status.st_dev, homeTrash);
  if (!choice.DesktopShows) {
    return Failed(NoDesktopTrashFailure(choice.Mount));
  }
  TTrashFolder trash;
  if (const int error = OpenTrash(choice, found.Status.st_dev, homeTrash, trash); error != 0) {
    return Failed("No trash on the file's filesystem can take it (" + ShownPath(trash.Path) + ")",
                  error);
  }
  // The layer has to be read before the move: the rename takes the file from its path and copies a
  // lower file up, after which the answer would be lost.
  const bool lower = OverlayLayerOf(found, ReadMountTable()) == TOverlayLayer::Lower;
  TTrashOutcome outcome = MoveInto(trash, found);
  if (outcome.Failure.empty() && lower) {
    outcome.FreedBytes = 0;
    outcome.InLowerLayer = true;
  }
  return outcome;
}

}  // namespace quarrow
