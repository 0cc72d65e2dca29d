#include "actions/linux/FileManagerLauncher.h"

#include <QByteArray>
#include <QDBusError>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace quarrow {

namespace {

constexpr int kNothingToStart = 2;
constexpr int kAnswerTimeoutMs = 3000;

QByteArray FileUri(const std::string& path) {
  return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
}

std::string FolderOf(const std::string& path) {
  return path.substr(0, path.rfind('/') + 1);
}

// True when the file manager took the request. One still starting may answer after the timeout:
// that counts as taken, since opening the folder as well would show it twice.
bool AskFileManager(const TFileManagerAccess& access, const QString& method,
                    const QStringList& uris) {
  if (!access.Bus.isConnected()) {
    return false;
  }
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1",
                                                     "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", method);
  call << uris << QString();
  // Where no program owns the name yet, the bus starts the file manager that provides it.
  call.setAutoStartService(true);
  const QDBusMessage reply = access.Bus.call(call, QDBus::Block, access.TimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage) {
    return true;
  }
  const QDBusError::ErrorType error = QDBusError(reply).type();
  return error == QDBusError::NoReply || error == QDBusError::Timeout;
}

// The default handler opens the folder, unless it would open another Quarrow window.
bool OpenFolder(const TFileManagerAccess& access, const QByteArray& uri) {
  if (access.FolderHandler && access.FolderHandler() == kOwnDesktopEntry) {
    return false;
  }
  return access.OpenUrl(QUrl::fromEncoded(uri));
}

std::string DefaultFolderHandler() {
  QProcess query;
  query.start("xdg-mime", {"query", "default", "inode/directory"});
  if (!query.waitForFinished(kAnswerTimeoutMs) || query.exitStatus() != QProcess::NormalExit) {
    query.kill();
    query.waitForFinished();
    return {};
  }
  return query.readAllStandardOutput().trimmed().toStdString();
}

}  // namespace

TFileManagerAccess DesktopFileManagerAccess() {
  return {QDBusConnection::sessionBus(), &QDesktopServices::openUrl, kAnswerTimeoutMs,
          &DefaultFolderHandler};
}

int ShowInFileManager(const std::string& path, const TFileManagerAccess& access) {
  if (path.empty()) {
    const QByteArray home = FileUri(QFile::encodeName(QDir::homePath()).toStdString());
    if (AskFileManager(access, "ShowFolders", {QString::fromLatin1(home)})) {
      return 0;
    }
    return OpenFolder(access, home) ? 0 : kNothingToStart;
  }
  return ShowInFileManager(std::vector<std::string>{path}, access);
}

int ShowInFileManager(const std::vector<std::string>& paths, const TFileManagerAccess& access) {
  if (paths.empty()) {
    return 0;
  }
  QStringList uris;
  for (const std::string& path : paths) {
    uris << QString::fromLatin1(FileUri(path));
  }
  if (AskFileManager(access, "ShowItems", uris)) {
    return 0;
  }
  return OpenFolder(access, FileUri(FolderOf(paths.front()))) ? 0 : kNothingToStart;
}

bool OpenWithDefaultApplication(const std::string& path, const TFileManagerAccess& access) {
  return access.OpenUrl(QUrl::fromEncoded(FileUri(path)));
}

}  // namespace quarrow
