#include "windows/DriveItems.h"

#include <windows.h>

#include <shellapi.h>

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

int ShellIconOf(const std::wstring& path) {
  SHFILEINFOW info{};
  if (SHGetFileInfoW(path.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON) ==
      0) {
    return -1;
  }
  return info.iIcon;
}

}  // namespace

std::wstring DriveItemText(wchar_t letter, TDriveKind kind, std::wstring_view labelOrRemote) {
  std::wstring text = Small(std::wstring(1, letter)) + L":";
  switch (kind) {
    case TDriveKind::Fixed:
    case TDriveKind::Optical:
    case TDriveKind::Ram:
      return text + L" [" + Small(labelOrRemote) + L"]";
    case TDriveKind::Network:
      return text + L" " + Small(labelOrRemote);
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
    const std::string& name = kind == TDriveKind::Network ? drive.Source : drive.Label;
    items.push_back(
        {rootPath, DriveItemText(root[0], kind, WideFromUtf8(name)), ShellIconOf(root)});
  }
  return items;
}

TDriveItem FolderItem(const std::string& rootPath) {
  const std::wstring path = WideFromUtf8(rootPath);
  return {rootPath, path, ShellIconOf(path)};
}

}  // namespace quarrow::winwindow
