/*
 * Keeps a list of drives in step with a mount table. The constructor reads the table once; after
 * that the descriptor's notifier and the timer both lead to Check, which compares the new text
 * with the last one and parses it only when they differ. Changed is emitted only when the
 * resulting drives differ too.
 */
#include "ui/DriveWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "ui/MountedDrives.h"

namespace quarrow::qtwindow {

namespace {

// The whole file, read again from its start; empty when it cannot be read.
std::string ReadWhole(int descriptor) {
  std::string text;
  char buffer[16384];
  off_t offset = 0;
  for (;;) {
    // pread takes its own offset, so the same descriptor can be read from the start on each check
    // without seeking.
    const ssize_t got = pread(descriptor, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return got < 0 ? std::string() : text;
    }
    text.append(buffer, static_cast<size_t>(got));
    offset += got;
  }
}

}  // namespace

TDriveWatch::TDriveWatch(std::string mountTablePath, std::chrono::milliseconds pollInterval,
                         QObject* parent)
    : QObject(parent), FPath(std::move(mountTablePath)) {
  FDescriptor = open(FPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (FDescriptor >= 0) {
    FText = ReadWhole(FDescriptor);
    // An exception notifier reports priority data, the form in which the kernel marks a changed
    // mount table.
    FMountSignal = std::make_unique<QSocketNotifier>(FDescriptor, QSocketNotifier::Exception);
    connect(FMountSignal.get(), &QSocketNotifier::activated, this, &TDriveWatch::Check);
  }
  FDrives = MountedDrives(FText);
  connect(&FPoll, &QTimer::timeout, this, &TDriveWatch::Check);
  FPoll.start(pollInterval);
}

TDriveWatch::~TDriveWatch() {
  // The notifier must go before the descriptor is closed, or it would still watch a number that
  // may be given to another file.
  FMountSignal.reset();
  if (FDescriptor >= 0) {
    close(FDescriptor);
  }
}

void TDriveWatch::Check() {
  // Reading the table to its end is also what clears the kernel's mark.
  std::string text = FDescriptor >= 0 ? ReadWhole(FDescriptor) : std::string();
  if (text == FText) {
    return;
  }
  FText = std::move(text);
  std::vector<TDrive> drives = MountedDrives(FText);
  if (drives != FDrives) {
    // Stored before the signal, so that a slot calling Drives() sees the new list.
    FDrives = std::move(drives);
    emit Changed();
  }
}

}  // namespace quarrow::qtwindow
