/*
 * Builds the drive selector's entries, each a root path, a text and an icon index. The full
 * reading takes the mount table and asks the system for each drive's kind and icon, while the
 * quick one uses just the bit mask of drive letters. Both get their text from the same function,
 * and a chosen folder can be put in front of the full list.
 */
#include "windows/DriveItems.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>

#include "engine/ShownPath.h"
#include "platform/MountTable.h"
#include "platform/windows/WideText.h"

namespace quarrow::winwindow {

namespace {

TDriveKind KindOf(const std::wstring& root) {
  switch (GetDriveTypeW(root.c_str())) {
    case DRIVE_REMOVABLE:
      return TDriveKind::Removable;
    case DRIVE_FIXED:
      return TDriveKind::Fixed;
    case DRIVE_REMOTE:
      return TDriveKind::Network;
    case DRIVE_CDROM:
      return TDriveKind::Optical;
    case DRIVE_RAMDISK:
      return TDriveKind::Ram;
    default:
      return TDriveKind::Unknown;
  }
}

std::wstring Small(std::wstring_view text) {
  std::wstring small(text);
  if (!small.empty()) {
    CharLowerBuffW(small.data(), static_cast<DWORD>(small.size()));
  }
  return small;
}

std::wstring Shown(std::wstring_view name) {
  return WideFromUtf8(ShownPath(Utf8FromWide(name)));
}

// The call's result only tells success, 0 being failure; the icon's index comes back in the
// structure.
int ShellIconOf(const std::wstring& path) {
  SHFILEINFOW info{};
  if (SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON) ==
      0) {
    return -1;
  }
  return info.iIcon;
}

}  // namespace

// Letter C, kind Fixed and label DATA give "c: [data]"; an empty label still gets its brackets, as
// "c: []".
std::wstring DriveItemText(wchar_t letter, TDriveKind kind, std::wstring_view labelOrRemote) {
  std::wstring text = Small(std::wstring(1, letter)) + L":";
  switch (kind) {
    case TDriveKind::Fixed:
    case TDriveKind::Optical:
    case TDriveKind::Ram:
      return text + L" [" + Shown(Small(labelOrRemote)) + L"]";
    case TDriveKind::Network:
      return text + L" " + Shown(Small(labelOrRemote));
    default:
      return text;
  }
}

std::vector<TDriveItem> ReadDriveItems() {
  std::vector<TDriveItem> items;
  for (const TMount& drive : ReadMountTable()) {
    const std::string rootPath = AsRootPath(drive.MountPoint);
    const std::wstring root = WideFromUtf8(rootPath);
    const TDriveKind kind = KindOf(root);
    // A network drive is named by its source, the others by their volume label.
    const std::string& name = kind == TDriveKind::Network ? drive.Source : drive.Label;
    items.push_back(
        {rootPath, DriveItemText(root[0], kind, WideFromUtf8(name)), ShellIconOf(root)});
  }
  return items;
}

std::vector<TDriveItem> DriveLetterItems() {
  std::vector<TDriveItem> items;
  const DWORD drives = GetLogicalDrives();
  for (wchar_t letter = L'a'; letter <= L'z'; ++letter) {
    // Bit 0 stands for a, bit 1 for b and so on: a mask of 12 (binary 1100) gives c and d.
    if (drives & (1u << (letter - L'a'))) {
      items.push_back({Utf8FromWide(std::wstring(1, letter) + L":\\"),
                       DriveItemText(letter, TDriveKind::Unknown, L""), -1});
    }
  }
  return items;
}

TDriveItem FolderItem(const std::string& rootPath, bool icon) {
  return {rootPath, WideFromUtf8(ShownPath(rootPath)),
          icon ? ShellIconOf(WideFromUtf8(rootPath)) : -1};
}

std::vector<TDriveItem> ReadDriveItemsWith(const std::string& folder) {
  std::vector<TDriveItem> items = ReadDriveItems();
  // Paths are compared exactly, case included, so the folder must be spelt as the drive's root is
  // to count as the same entry.
  if (!folder.empty() && std::none_of(items.begin(), items.end(), [&](const TDriveItem& item) {
        return item.RootPath == folder;
      })) {
    items.insert(items.begin(), FolderItem(folder, true));
  }
  return items;
}

}  // namespace quarrow::winwindow
