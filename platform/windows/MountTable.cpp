/*
 * Presents the system's drive letters as a mount table and brings paths into the form its mount
 * points are written in. ReadMountTable asks each drive for its type, then takes a share's name
 * from its connection and the label and filesystem of other drives from the volume, leaving
 * removable ones unasked. A drive whose query fails is still listed, without those facts.
 */
#include "platform/MountTable.h"

#include <windows.h>
#include <winnetwk.h>

#include <algorithm>

#include "platform/windows/WideText.h"

namespace quarrow {

namespace {

void ReadVolume(const std::wstring& root, TMount& drive) {
  wchar_t label[MAX_PATH + 1] = {};
  wchar_t fsName[MAX_PATH + 1] = {};
  if (GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, fsName,
                            MAX_PATH + 1)) {
    drive.Label = Utf8FromWide(label);
    drive.FsType = Utf8FromWide(fsName);
  }
}

void ReadConnection(const std::wstring& root, TMount& drive) {
  // The connection is looked up by device name, without the separator: "Z:\" becomes "Z:".
  const std::wstring local = root.substr(0, 2);
  wchar_t remote[MAX_PATH + 1] = {};
  DWORD size = MAX_PATH + 1;
  // A remembered share that is not connected now still has its name.
  const DWORD result = WNetGetConnectionW(local.c_str(), remote, &size);
  if (result == NO_ERROR || result == ERROR_CONNECTION_UNAVAIL) {
    drive.Source = Utf8FromWide(remote);
  }
}

bool StartsWithDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'));
}

}  // namespace

std::vector<TMount> ReadMountTable() {
  std::vector<TMount> drives;
  const DWORD length = GetLogicalDriveStringsW(0, nullptr);
  std::wstring roots(length, L'\0');
  if (length == 0 || GetLogicalDriveStringsW(length, roots.data()) == 0) {
    return drives;
  }
  // The roots stand one after another, each ended by a null, with an empty one last: for "C:\" and
  // "D:\" the offsets are 0 and 4, and the null at 8 ends the loop.
  for (size_t at = 0; at < roots.size() && roots[at] != L'\0'; at = roots.find(L'\0', at) + 1) {
    const std::wstring root = roots.c_str() + at;
    TMount drive;
    // "C:\" becomes "c:\" and is then cut to "c:".
    drive.MountPoint = AsRootPath(Utf8FromWide(root)).substr(0, 2);
    const UINT type = GetDriveTypeW(root.c_str());
    // Asking a removable drive for its volume would wait for a medium.
    if (type == DRIVE_REMOTE) {
      ReadConnection(root, drive);
    } else if (type != DRIVE_REMOVABLE) {
      ReadVolume(root, drive);
    }
    drives.push_back(std::move(drive));
  }
  std::sort(drives.begin(), drives.end(),
            [](const TMount& a, const TMount& b) { return a.MountPoint < b.MountPoint; });
  return drives;
}

std::string AsRootPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  // The first character is known to be a letter here, and capitals come before small letters, so
  // this picks the capitals: 'C' becomes 'c'.
  if (StartsWithDrive(path) && path[0] <= 'Z') {
    path[0] = static_cast<char>(path[0] - 'A' + 'a');
  }
  if (path.empty() || path.back() != '\\') {
    path += '\\';
  }
  return path;
}

std::string CurrentDriveRootPath() {
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(length, L'\0');
  if (length == 0 || GetCurrentDirectoryW(length, folder.data()) == 0) {
    return {};
  }
  // The length counted the closing null; going through c_str() drops it from the text.
  const std::string path = Utf8FromWide(folder.c_str());
  // A current folder on a network path such as "\\server\share" has no drive letter and gives an
  // empty string.
  return StartsWithDrive(path) ? AsRootPath(path.substr(0, 2)) : std::string();
}

}  // namespace quarrow
