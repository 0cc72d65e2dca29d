#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/DriveList.h"

namespace quarrow::qtwindow {

// Follows a mount table while the window is open and tells when the drives it offers change. The
// kernel marks /proc/self/mountinfo as having priority data on every mount and unmount, which
// wakes the watch at once; a slow poll of the text covers tables that give no such sign.
class TDriveWatch final : public QObject {
  Q_OBJECT

 public:
  TDriveWatch(std::string mountTablePath, std::chrono::milliseconds pollInterval, QObject* parent);
  ~TDriveWatch() override;

  // The drives as the table now stands.
  const std::vector<TDrive>& Drives() const { return FDrives; }

 signals:
  void Changed();

 private:
  void Check();

  const std::string FPath;
  int FDescriptor = -1;
  std::unique_ptr<QSocketNotifier> FMountSignal;
  QTimer FPoll;
  std::string FText;
  std::vector<TDrive> FDrives;
};

}  // namespace quarrow::qtwindow
