#pragma once

#include <QComboBox>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/DriveList.h"

namespace quarrow::qtwindow {

// The item text of a drive: the mount point; fixed, optical and RAM drives add " [label]" when
// they have one and network drives " source", both in small letters; then, in parentheses, the
// filesystem's type and, where known, its free space and size in decimal units:
// "/home [data] (ext4, 412 GB free of 1 TB)". A folder shows its path alone.
QString DriveItemText(const TDrive& drive);

// A number of bytes in decimal units, to three figures at most: "412 GB", "1.5 TB", "0 B".
QString ShortByteSize(uint64_t bytes);

// Fills `box` with `drives`, each with the icon theme's icon for its kind (the style's where the
// theme has none), and selects the one that holds `currentFolder` (an absolute path without
// links); none when no drive holds it.
void FillDriveSelector(QComboBox& box, const std::vector<TDrive>& drives,
                       const std::string& currentFolder);

// Fills `box` anew with `drives`, keeping the selected one while it is among them; once it is gone
// nothing is selected, never silently another drive, until the user picks one. A box that was
// empty is filled as FillDriveSelector fills it. Nothing changes when the box already shows
// exactly `drives`.
void UpdateDriveSelector(QComboBox& box, const std::vector<TDrive>& drives,
                         const std::string& currentFolder);

// The root path of the selected drive, bytes as the mount table gave them; empty when none.
std::string SelectedRootPath(const QComboBox& box);

}  // namespace quarrow::qtwindow
