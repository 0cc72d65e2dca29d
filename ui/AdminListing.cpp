#include "ui/AdminListing.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QStandardPaths>
#include <QStringList>
#include <string_view>
#include <utility>

#include "engine/ReportText.h"

namespace quarrow::qtwindow {

namespace {

// pkexec's statuses where the user dismissed the prompt, or was not authorised.
constexpr int kDismissed = 126;
constexpr int kNotAuthorised = 127;
// Standard error carries a line or two; whatever more there is, the end of it is kept.
constexpr qsizetype kErrorsKept = 64 * 1024;
constexpr const char* kNoList = "Listing as administrator failed: the helper's output is no list";

}  // namespace

bool TAdminCommand::Available() const {
  return !Pkexec.isEmpty() && QFileInfo(Pkexec).isExecutable() && QFileInfo(Helper).isExecutable();
}

TAdminCommand InstalledAdminCommand() {
  const QString built = QUARROW_PKEXEC;
  return {.Pkexec = built.isEmpty() ? QStandardPaths::findExecutable("pkexec") : built,
          .Helper = QUARROW_ADMIN_HELPER};
}

TAdminListing::TAdminListing(const TLocaleSettings& locale, QObject* parent)
    : QObject(parent), FLocale(locale), FState(locale) {}

TAdminListing::~TAdminListing() {
  if (FProcess == nullptr) {
    return;
  }
  FEnded = nullptr;
  Stop();
  // The helper ends at the end of its input and pkexec, the user's own, is killed; a helper held
  // up in a read that does not return is left behind, as a run's thread is, and dies with the
  // program, whose end QProcess would otherwise hold up for half a minute.
  if (!FProcess->waitForFinished(1'000)) {
    FProcess->setParent(nullptr);
  }
}

void TAdminListing::Start(const TAdminCommand& command, const std::string& rootPath, int32_t number,
                          std::function<void(const TAdminEnd&)> ended) {
  FEnded = std::move(ended);
  FStopped = false;
  FErrors.clear();
  FState.ResetList(number);
  FReader.emplace(rootPath);
  FSinceStart.emplace();
  FProcess = new QProcess(this);
  FProcess->setProgram(command.Pkexec);
  FProcess->setArguments({command.Helper, QFile::decodeName(QByteArray::fromStdString(rootPath)),
                          QString::number(number)});
  connect(FProcess, &QProcess::readyReadStandardOutput, this, &TAdminListing::ReadRecords);
  connect(FProcess, &QProcess::readyReadStandardError, this, &TAdminListing::ReadErrors);
  connect(FProcess, &QProcess::finished, this, &TAdminListing::Finished);
  connect(FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) {
      FailedToStart();
    }
  });
  FProcess->start();
}

void TAdminListing::Stop() {
  if (FProcess == nullptr) {
    return;
  }
  FStopped = true;
  FProcess->closeWriteChannel();
  FProcess->kill();
}

void TAdminListing::ReadRecords() {
  const QByteArray bytes = FProcess->readAllStandardOutput();
  if (!FStopped && !FReader->Take(std::string_view(bytes.constData(), bytes.size()), FState)) {
    // What is no record is no list: the rest is not read.
    FProcess->closeReadChannel(QProcess::StandardOutput);
  }
}

void TAdminListing::ReadErrors() {
  FErrors += FProcess->readAllStandardError();
  if (FErrors.size() > kErrorsKept) {
    FErrors.remove(0, FErrors.size() - kErrorsKept);
  }
}

QString TAdminListing::HelperFailure() const {
  const QStringList lines = QString::fromLocal8Bit(FErrors).split('\n', Qt::SkipEmptyParts);
  QString reason = lines.isEmpty() ? QString("it ended without a reason") : lines.last();
  reason.remove(QRegularExpression("^quarrow-admin-list: "));
  return "Listing as administrator failed: " + reason;
}

void TAdminListing::Finished(int exitCode, QProcess::ExitStatus status) {
  ReadRecords();
  ReadErrors();
  TAdminEnd end;
  end.Stopped = FStopped;
  end.List = &FState.FileList;
  const QStringList lines = QString::fromLatin1(FErrors).split('\n', Qt::SkipEmptyParts);
  const QRegularExpressionMatch counts =
      QRegularExpression("^(\\d+) files examined, (\\d+) folders could not be read$")
          .match(lines.isEmpty() ? QString() : lines.last());
  if (FStopped) {
    end.FileCount = FReader->Records();
  } else if (status == QProcess::NormalExit &&
             (exitCode == kDismissed || exitCode == kNotAuthorised)) {
    end.Failure = "Listing as administrator was not authorised: nothing was listed";
  } else if (FReader->Broken()) {
    end.Failure = kNoList;
  } else if (status != QProcess::NormalExit || exitCode != 0) {
    end.Failure = HelperFailure();
  } else if (!FReader->Whole() || !counts.hasMatch()) {
    end.Failure = kNoList;
  } else {
    end.FileCount = counts.captured(1).toLongLong();
    end.UnreadFolders = counts.captured(2).toLongLong();
  }
  end.RunTime = RunTimeText(FSinceStart->Seconds(), FLocale);
  End(std::move(end));
}

void TAdminListing::FailedToStart() {
  TAdminEnd end;
  end.Failure = FProcess->program() + " could not be started: " + FProcess->errorString();
  end.List = &FState.FileList;
  End(std::move(end));
}

void TAdminListing::End(TAdminEnd end) {
  FProcess->deleteLater();
  FProcess = nullptr;
  if (auto ended = std::exchange(FEnded, nullptr)) {
    ended(end);
  }
}

}  // namespace quarrow::qtwindow
