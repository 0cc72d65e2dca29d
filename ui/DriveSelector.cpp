/*
 * Shows drives in a combo box and gives back the root path of the chosen one. An item carries two
 * hidden values beside its text: the root path as raw bytes, which identifies the selection, and a
 * signature of what is shown, by which UpdateDriveSelector decides whether to refill. A refill
 * clears the box, so the selection is carried across by its root path, not by its index.
 */
#include "ui/DriveSelector.h"

#include <QByteArray>
#include <QIcon>
#include <QLocale>
#include <QStyle>
#include <QVariant>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <optional>

#include "engine/ShownPath.h"
#include "platform/DriveKind.h"
#include "platform/MountTable.h"

namespace quarrow::qtwindow {

namespace {

constexpr int kDriveRole = Qt::UserRole + 1;  // the item's drive, to tell whether a refill changes

struct TIconName {
  const char* Theme;
  QStyle::StandardPixmap Fallback;
};

// Theme is looked up first and Fallback comes from the box's style. Fixed and RAM drives share the
// default.
TIconName IconOf(TDriveKind kind) {
  switch (kind) {
    case TDriveKind::Removable:
      return {"drive-removable-media", QStyle::SP_DriveHDIcon};
    case TDriveKind::Optical:
      return {"media-optical", QStyle::SP_DriveCDIcon};
    case TDriveKind::Network:
      return {"network-server", QStyle::SP_DriveNetIcon};
    case TDriveKind::Folder:
      return {"folder", QStyle::SP_DirIcon};
    default:
      return {"drive-harddisk", QStyle::SP_DriveHDIcon};
  }
}

QString FromBytes(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A mount point, label or source as every name is shown: a crafted label can neither split an
// item nor turn its text around.
QString Shown(const std::string& bytes) {
  return FromBytes(ShownPath(bytes));
}

// Root paths are stored as bytes because a mount point need not be valid text in the locale's
// encoding; a trip through QString could change it.
QByteArray AsBytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Holds the item text as well as place and kind, so a change in the shown free space also makes
// the box refill, while a change too small to alter the rounded text does not.
QString Signature(const TDrive& drive) {
  return FromBytes(drive.MountPoint) + '\n' + QString::number(static_cast<int>(drive.Kind)) + '\n' +
         DriveItemText(drive);
}

// Starts with a blank so that it can be appended directly; it is empty when neither type nor space
// is known, and the comma appears only when both are.
QString Facts(const TDrive& drive) {
  QString facts = Shown(drive.FsType);
  if (drive.Space) {
    facts += (facts.isEmpty() ? "" : ", ") + ShortByteSize(drive.Space->Free) + " free of " +
             ShortByteSize(drive.Space->Total);
  }
  return facts.isEmpty() ? QString() : " (" + facts + ')';
}

// Order counts: the same drives in another order are a difference.
bool Shows(const QComboBox& box, const std::vector<TDrive>& drives) {
  if (box.count() != static_cast<int>(drives.size())) {
    return false;
  }
  for (int i = 0; i < box.count(); ++i) {
    if (box.itemData(i, kDriveRole).toString() != Signature(drives[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

QString DriveItemText(const TDrive& drive) {
  const QString place = Shown(drive.MountPoint);
  const QString detail = Shown(drive.Detail).toLower();
  switch (drive.Kind) {
    case TDriveKind::Folder:
      return place;
    case TDriveKind::Removable:
      return place + Facts(drive);
    case TDriveKind::Network:
      return place + ' ' + detail + Facts(drive);
    default:
      return place + (detail.isEmpty() ? QString() : " [" + detail + ']') + Facts(drive);
  }
}

QString ShortByteSize(uint64_t bytes) {
  static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  // The second condition stops at the last unit, so kUnits is never overrun. For 1,500,000 bytes
  // two divisions leave 1.5 and "MB". The limit 9.95 below keeps 9.96 from becoming "10.0": it is
  // shown as "10".
  while (value >= 1000 && unit + 1 < std::size(kUnits)) {
    value /= 1000;
    ++unit;
  }
  // One decimal below ten, and none where it is 0.
  const int decimals =
      value < 9.95 && unit > 0 && std::fmod(std::round(value * 10), 10) != 0 ? 1 : 0;
  return QLocale().toString(value, 'f', decimals) + ' ' + kUnits[unit];
}

void FillDriveSelector(QComboBox& box, const std::vector<TDrive>& drives,
                       const std::string& currentFolder) {
  box.clear();
  for (const TDrive& drive : drives) {
    const TIconName icon = IconOf(drive.Kind);
    box.addItem(QIcon::fromTheme(icon.Theme, box.style()->standardIcon(icon.Fallback)),
                DriveItemText(drive), AsBytes(AsRootPath(drive.MountPoint)));
    box.setItemData(box.count() - 1, Signature(drive), kDriveRole);
  }
  box.setCurrentIndex(DriveIndexOf(drives, currentFolder));
}

void UpdateDriveSelector(QComboBox& box, const std::vector<TDrive>& drives,
                         const std::string& currentFolder) {
  if (Shows(box, drives)) {
    return;
  }
  const bool first = box.count() == 0;
  // Read before the refill, which clears the box and selects by currentFolder.
  const QByteArray selected =
      box.currentIndex() < 0 ? QByteArray() : box.currentData().toByteArray();
  FillDriveSelector(box, drives, currentFolder);
  if (!first) {
    // findData gives -1 for a drive that is gone, which deselects. A box that had drives but no
    // selection stays without one.
    box.setCurrentIndex(selected.isEmpty() ? -1 : box.findData(selected));
  }
}

std::string SelectedRootPath(const QComboBox& box) {
  return box.currentIndex() < 0 ? std::string() : box.currentData().toByteArray().toStdString();
}

}  // namespace quarrow::qtwindow
