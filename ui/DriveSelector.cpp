#include "ui/DriveSelector.h"

#include <QStyle>

namespace quarrow {

namespace {

QStyle::StandardPixmap IconOf(TDriveKind kind) {
  switch (kind) {
    case TDriveKind::Removable:
      return QStyle::SP_DriveFDIcon;
    case TDriveKind::Optical:
      return QStyle::SP_DriveCDIcon;
    case TDriveKind::Network:
      return QStyle::SP_DriveNetIcon;
    default:
      return QStyle::SP_DriveHDIcon;
  }
}

QString FromBytes(const std::string& bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QString DriveItemText(const TDrive& drive) {
  const QString place = FromBytes(drive.MountPoint);
  const QString detail = FromBytes(drive.Detail).toLower();
  switch (drive.Kind) {
    case TDriveKind::Removable:
      return place;
    case TDriveKind::Network:
      return place + ' ' + detail;
    default:
      return place + " [" + detail + ']';
  }
}

void FillDriveSelector(QComboBox& box, const std::vector<TDrive>& drives,
                       const std::string& currentFolder) {
  box.clear();
  for (const TDrive& drive : drives) {
    const std::string root = AsRootPath(drive.MountPoint);
    box.addItem(box.style()->standardIcon(IconOf(drive.Kind)), DriveItemText(drive),
                QByteArray(root.data(), static_cast<qsizetype>(root.size())));
  }
  box.setCurrentIndex(DriveIndexOf(drives, currentFolder));
}

std::string SelectedRootPath(const QComboBox& box) {
  return box.currentIndex() < 0 ? std::string() : box.currentData().toByteArray().toStdString();
}

}  // namespace quarrow
