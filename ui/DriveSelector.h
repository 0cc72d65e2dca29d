#pragma once

#include <QComboBox>
#include <QString>
#include <string>
#include <vector>

#include "ui/DriveList.h"

namespace quarrow {

// The item text of a drive: the mount point; fixed, optical and RAM drives add " [label]" and
// network drives " source", both in small letters. A folder shows its path alone.
QString DriveItemText(const TDrive& drive);

// Fills `box` with `drives`, each with the icon theme's icon for its kind (the style's where the
// theme has none), and selects the one that holds `currentFolder` (an absolute path without
// links); none when no drive holds it.
void FillDriveSelector(QComboBox& box, const std::vector<TDrive>& drives,
                       const std::string& currentFolder);

// Fills `box` anew with `drives`, keeping the selected one while it is among them; else as
// FillDriveSelector selects. Nothing changes when the box already shows exactly `drives`.
void UpdateDriveSelector(QComboBox& box, const std::vector<TDrive>& drives,
                         const std::string& currentFolder);

// The root path of the selected drive, bytes as the mount table gave them; empty when none.
std::string SelectedRootPath(const QComboBox& box);

}  // namespace quarrow
