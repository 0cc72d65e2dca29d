#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/DriveKind.h"

namespace quarrow::winwindow {

// One entry of the drive selector.
struct TDriveItem {
  std::string RootPath;  // what a run walks: "c:\", or an offered folder's path with its '\'
  std::wstring Text;     // what the selector shows
  int Icon = -1;         // in the shell's small system image list; -1 for none
};

// The selector's text for a drive: the small letter and a colon; fixed, CD-ROM and RAM drives add
// a blank and the volume label in square brackets, network drives a blank and the connection's
// name, both in small letters and shown as every name is (a character that could split or reorder
// the item as '?'); removable drives (and drives of unknown kind) show the letter alone.
std::wstring DriveItemText(wchar_t letter, TDriveKind kind, std::wstring_view labelOrRemote);

// The drives the system reports, a to z, each with the shell's icon for it. Asks every drive, so
// it may wait for a disk to spin up or a share to answer.
std::vector<TDriveItem> ReadDriveItems();

// The same drives by their letters alone, without an icon: asks no drive, so it returns at once.
std::vector<TDriveItem> DriveLetterItems();

// A folder offered before the drives (quarrow.exe FOLDER): shown as its root path reads, with the
// shell's icon for it if `icon` (which asks the folder's drive).
TDriveItem FolderItem(const std::string& rootPath, bool icon);

// ReadDriveItems, `folder` (when not empty and no drive's root) offered first.
std::vector<TDriveItem> ReadDriveItemsWith(const std::string& folder);

}  // namespace quarrow::winwindow
