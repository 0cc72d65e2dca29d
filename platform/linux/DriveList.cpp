/*
 * Turns the mount table's text into the sorted drives a user can choose from. ReadMountedPlaces
 * parses the text and asks local mounts for their space, ReadDeviceFacts gathers labels and
 * removable disks, and DrivesOf filters and classifies from those results alone, without touching
 * the system. Both readers resolve device links, because DrivesOf finds a mount's label and
 * removable state by comparing its Source with the device paths in the facts.
 */
#include "platform/linux/DriveList.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

namespace quarrow {

namespace {

constexpr const char* kMountTable = "/proc/self/mountinfo";

bool IsAnyOf(std::string_view value, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), value) != names.end();
}

// Strictly inside: a folder is not inside itself. The test for '/' after the prefix keeps
// "/runner" out of "/run"; "/" needs its own case because it already ends in the separator.
bool IsInside(std::string_view path, std::string_view folder) {
  return folder == "/" ? path != "/"
                       : path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
                             path[folder.size()] == '/';
}

bool IsAtOrInside(std::string_view path, std::string_view folder) {
  return path == folder || IsInside(path, folder);
}

bool IsAtOrInsideAny(std::string_view path, std::initializer_list<std::string_view> folders) {
  return std::any_of(folders.begin(), folders.end(),
                     [&](std::string_view folder) { return IsAtOrInside(path, folder); });
}

// Places that hold what the system makes at run time, and the images and layers that snaps and
// container runtimes mount for their own use: nothing a user would call a drive.
bool IsNoDrive(const TMount& mount) {
  const std::string_view place = mount.MountPoint;
  if (IsAtOrInsideAny(place, {"/dev", "/sys", "/proc"})) {
    return true;
  }
  // As IsInside is strict, "/run/media/ann/USB" stays a drive while a mount on "/run/media" itself
  // does not.
  if (IsAtOrInside(place, "/run")) {
    return !IsInside(place, "/run/media");
  }
  if (mount.FsType == "squashfs" && IsAtOrInsideAny(place, {"/snap", "/var/lib/snapd"})) {
    return true;
  }
  // The search matches at any depth, so it covers container storage below every home folder.
  return IsAtOrInsideAny(place, {"/var/lib/docker", "/var/lib/containers", "/var/lib/containerd",
                                 "/var/lib/lxc", "/var/lib/kubelet"}) ||
         place.find("/.local/share/containers/") != std::string_view::npos;
}

// The dot matters: "fuseblk" does not count here, so such a mount is never dropped for its owner.
bool IsFuse(std::string_view fsType) {
  return fsType == "fuse" || fsType.starts_with("fuse.");
}

// The user a FUSE mount belongs to, from its "user_id=" option; none when it does not say.
std::optional<uid_t> FuseOwner(std::string_view superOptions) {
  // Walks the comma-separated options: in "rw,user_id=1000" the first pass sees "rw", the second
  // starts at 3 and finds the owner 1000. Without a further comma, end is the size and the next
  // start lies past it, which ends the loop.
  for (size_t start = 0; start <= superOptions.size();) {
    const size_t end = std::min(superOptions.find(',', start), superOptions.size());
    const std::string_view option = superOptions.substr(start, end - start);
    if (option.starts_with("user_id=")) {
      uid_t owner = 0;
      const std::string_view digits = option.substr(8);
      const auto [last, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), owner);
      // The number must fill the whole option; an empty, overflowing or trailing-text value counts
      // as no owner.
      return error == std::errc() && last == digits.data() + digits.size() ? std::optional(owner)
                                                                           : std::nullopt;
    }
    start = end + 1;
  }
  return std::nullopt;
}

// A FUSE mount that names no owner is not taken for another user's, so it stays in the list.
bool IsOtherUsersFuse(const TMount& mount, uid_t user) {
  if (!IsFuse(mount.FsType)) {
    return false;
  }
  const std::optional<uid_t> owner = FuseOwner(mount.SuperOptions);
  return owner && *owner != user;
}

bool IsNetworkFilesystem(std::string_view fsType) {
  return IsAnyOf(fsType, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph",
                          "glusterfs", "9p", "davfs", "fuse.sshfs"});
}

// The filesystem type is judged before the place, so an iso9660 disc mounted below /media is
// Optical, not Removable.
TDriveKind KindOf(const TMount& mount, const TDeviceFacts& facts) {
  if (IsNetworkFilesystem(mount.FsType)) {
    return TDriveKind::Network;
  }
  if (IsAnyOf(mount.FsType, {"iso9660", "udf"})) {
    return TDriveKind::Optical;
  }
  if (IsAnyOf(mount.FsType, {"tmpfs", "ramfs"})) {
    return TDriveKind::Ram;
  }
  // Desktops mount hot-plugged media below these, also disks that do not call themselves removable.
  if (facts.Removable.contains(mount.Source) || IsInside(mount.MountPoint, "/media") ||
      IsInside(mount.MountPoint, "/run/media")) {
    return TDriveKind::Removable;
  }
  return TDriveKind::Fixed;
}

std::string DetailOf(const TMount& mount, TDriveKind kind, const TDeviceFacts& facts) {
  switch (kind) {
    case TDriveKind::Network:
      return mount.Source;
    case TDriveKind::Removable:
      return {};
    default:
      const auto label = facts.Labels.find(mount.Source);
      return label == facts.Labels.end() ? std::string() : label->second;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Falls back to the path as given when it cannot be resolved, such as a device node that is gone.
std::string Canonical(const std::string& path) {
  std::error_code error;
  const auto canonical = std::filesystem::canonical(path, error);
  return error ? path : canonical.string();
}

// f_blocks and f_bavail count in units of f_frsize. f_bavail leaves out blocks reserved for
// privileged processes, so Total less Free can exceed what files occupy.
std::optional<TDriveSpace> SpaceOf(const std::string& mountPoint) {
  struct statvfs info {};
  if (statvfs(mountPoint.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return TDriveSpace{.Total = static_cast<uint64_t>(info.f_blocks) * info.f_frsize,
                     .Free = static_cast<uint64_t>(info.f_bavail) * info.f_frsize};
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Calls `visit` with each entry's path; a folder that cannot be read, or stops being readable,
// ends the listing quietly.
template <typename F>
void ForEachEntry(const std::string& folder, F visit) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    visit(it->path());
  }
}

// Reads until the end rather than by size, since files under /proc report a size of 0. A file that
// cannot be opened gives an empty text.
std::string ReadTextFile(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Looks at the first non-blank character only; a missing file reads as false, which
// ReadDeviceFacts relies on when it tries two places.
bool ReadsOne(const std::filesystem::path& file) {
  std::ifstream in(file);
  char value = 0;
  return in >> value && value == '1';
}

}  // namespace

std::vector<TDrive> DrivesOf(const std::vector<TMount>& mounts, const TDeviceFacts& facts,
                             const std::map<std::string, TDriveSpace>& spaces, uid_t user) {
  std::vector<std::string> pseudoPlaces;
  std::map<std::string, TDrive> drives;
  for (const TMount& mount : mounts) {
    if (IsPseudoFilesystem(mount.FsType)) {
      pseudoPlaces.push_back(mount.MountPoint);
      continue;
    }
    if (IsNoDrive(mount) || IsOtherUsersFuse(mount, user)) {
      continue;
    }
    // Sees the pseudo filesystems listed so far, so the table's order must be kept. A real
    // filesystem mounted exactly on an automount place passes, because IsInside excludes the place
    // itself.
    if (std::any_of(pseudoPlaces.begin(), pseudoPlaces.end(),
                    [&](const std::string& place) { return IsInside(mount.MountPoint, place); })) {
      continue;
    }
    const auto space = spaces.find(mount.MountPoint);
    // A small filesystem also hides what was mounted on its place before, hence the erase. A total
    // of 1048575 bytes is dropped, 1048576 stays, and a mount of unknown space is kept.
    if (space != spaces.end() && space->second.Total < kLeastDriveBytes) {
      drives.erase(mount.MountPoint);
      continue;
    }
    const TDriveKind kind = KindOf(mount, facts);
    // Assignment, not insertion: a later mount on the same place must replace the earlier one.
    drives[mount.MountPoint] =
        TDrive{mount.MountPoint, kind, DetailOf(mount, kind, facts), mount.FsType,
               space == spaces.end() ? std::nullopt : std::optional(space->second)};
  }
  // The map iterates in order of its keys, the mount points, so no further sort is needed.
  std::vector<TDrive> sorted;
  for (auto& [place, drive] : drives) {
    sorted.push_back(std::move(drive));
  }
  return sorted;
}

// "My\x20Disk" becomes "My Disk": 2 * 16 + 0 is 32, a space. The step of 3 plus the loop's own
// skips the four characters of the escape; a cut-off or malformed escape is copied as it stands.
std::string DecodeLabelName(std::string_view name) {
  std::string label;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
        HexValue(name[i + 2]) >= 0 && HexValue(name[i + 3]) >= 0) {
      label += static_cast<char>(HexValue(name[i + 2]) * 16 + HexValue(name[i + 3]));
      i += 3;
    } else {
      label += name[i];
    }
  }
  return label;
}

TDeviceFacts ReadDeviceFacts(const std::string& byLabelFolder, const std::string& blockFolder) {
  namespace fs = std::filesystem;
  TDeviceFacts facts;
  ForEachEntry(byLabelFolder, [&](const fs::path& link) {
    facts.Labels[Canonical(link.string())] = DecodeLabelName(link.filename().string());
  });
  ForEachEntry(blockFolder, [&](const fs::path& device) {
    // A partition has no "removable" of its own: its disk's, one level up, tells.
    const fs::path folder = Canonical(device.string());
    // The link has to be resolved before going up: sda1 then lies in the folder of sda, whereas
    // the parent of the unresolved path would be the block folder itself.
    if (ReadsOne(folder / "removable") || ReadsOne(folder.parent_path() / "removable")) {
      facts.Removable.insert("/dev/" + device.filename().string());
    }
  });
  return facts;
}

TMountedPlaces ReadMountedPlaces(std::string_view mountTable) {
  TMountedPlaces places;
  for (TMount& mount : ParseMountInfo(mountTable)) {
    // Single files bind-mounted into place (as containers do with /etc/hosts) are no drives.
    // Network and FUSE mounts are not asked: one that hangs would hang the window with it.
    const bool asked = !IsPseudoFilesystem(mount.FsType) && !IsNetworkFilesystem(mount.FsType) &&
                       !mount.FsType.starts_with("fuse");
    // Mounts that are not asked skip IsFolder too, since its stat could hang just as statvfs
    // could. Pseudo filesystems stay in the result because DrivesOf needs their places.
    if (!asked || IsFolder(mount.MountPoint)) {
      if (asked) {
        if (const auto space = SpaceOf(mount.MountPoint)) {
          places.Spaces[mount.MountPoint] = *space;
        }
      }
      // Other sources, such as "tmpfs" or "server:/export", are not paths to resolve; Canonical
      // would look for them relative to the current folder.
      if (mount.Source.starts_with("/dev/")) {
        mount.Source = Canonical(mount.Source);
      }
      places.Mounts.push_back(std::move(mount));
    }
  }
  return places;
}

std::string ReadMountTableText() {
  return ReadTextFile(kMountTable);
}

// Wraps the drives as mounts with only MountPoint set, so that MountPointOf can pick the holder,
// then maps its answer back to an index. An empty list gives -1.
int DriveIndexOf(const std::vector<TDrive>& drives, std::string_view absoluteFolder) {
  std::vector<TMount> places;
  for (const TDrive& drive : drives) {
    TMount place;
    place.MountPoint = drive.MountPoint;
    places.push_back(std::move(place));
  }
  const std::string holder = MountPointOf(absoluteFolder, places);
  for (size_t i = 0; i < drives.size(); ++i) {
    if (drives[i].MountPoint == holder) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace quarrow
