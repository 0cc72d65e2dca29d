#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/FileList.h"
#include "engine/RunState.h"
#include "platform/LocaleSettings.h"
#include "platform/Stopwatch.h"
#include "ui/NullRecordReader.h"

namespace quarrow::qtwindow {

// The programs of "List as administrator": Pkexec asks the desktop's authorisation (the polkit
// action the package installs) and runs Helper as root with ROOT and N.
struct TAdminCommand {
  QString Pkexec;
  QString Helper;

  // Whether both are there to be started.
  bool Available() const;
};

// The installed helper, with the pkexec of the build or else the one found on PATH.
TAdminCommand InstalledAdminCommand();

// How a listing as administrator ended.
struct TAdminEnd {
  // The one message for the user where no list came (refused, failed); empty where it did.
  QString Failure;
  bool Stopped = false;
  // The files as the helper ranked them, largest first; those received before a stop.
  const TFileList* List = nullptr;
  int64_t FileCount = 0;
  int64_t UnreadFolders = 0;
  std::string RunTime;
};

// One listing as administrator at a time: the helper's records are read as they come, its
// counts from its last line on standard error. Stop closes the helper's standard input, which
// ends it at once, and kills pkexec while it still waits for the authorisation; a helper whose
// window is gone dies with it.
class TAdminListing final : public QObject {
  Q_OBJECT

 public:
  TAdminListing(const TLocaleSettings& locale, QObject* parent);
  ~TAdminListing() override;

  bool Running() const { return FProcess != nullptr; }
  // Lists `rootPath`'s `number` largest files as administrator; `ended` is called on this thread
  // once it is over, and not after this object is gone. Only while none is running.
  void Start(const TAdminCommand& command, const std::string& rootPath, int32_t number,
             std::function<void(const TAdminEnd&)> ended);
  void Stop();

 private:
  void ReadRecords();
  void ReadErrors();
  void Finished(int exitCode, QProcess::ExitStatus status);
  void FailedToStart();
  void End(TAdminEnd end);
  QString HelperFailure() const;

  const TLocaleSettings FLocale;  // its own: the listing may outlive the window's members
  TRunState FState;
  std::optional<TNullRecordReader> FReader;
  QProcess* FProcess = nullptr;
  QByteArray FErrors;
  bool FStopped = false;
  std::optional<TStopwatch> FSinceStart;
  std::function<void(const TAdminEnd&)> FEnded;
};

}  // namespace quarrow::qtwindow
