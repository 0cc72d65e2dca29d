/*
 * Shows a file selected in its folder by asking the desktop's file manager over the session bus,
 * and opens a plain folder URL where that request fails. Both routes take the same kind of
 * percent-encoded URI. The bus, the URL opener and the timeout come in through TFileManagerAccess,
 * so a caller can supply others than those of DesktopFileManagerAccess.
 */
#include "actions/FileManagerLauncher.h"

#include <QByteArray>
#include <QDBusError>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QList>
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
                    const QByteArray& uri) {
  if (!access.Bus.isConnected()) {
    return false;
  }
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1",
                                                     "/org/freedesktop/FileManager1",
                                                     "org.freedesktop.FileManager1", method);
  call << QStringList{QString::fromLatin1(uri)} << QString();
  const QDBusMessage reply = access.Bus.call(call, QDBus::Block, access.TimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage) {
    return true;
  }
  // Any other error, such as no service of that name, gives false, and the caller goes on to open
  // a URL.
  const QDBusError::ErrorType error = QDBusError(reply).type();
  return error == QDBusError::NoReply || error == QDBusError::Timeout;
}

}  // namespace

TFileManagerAccess DesktopFileManagerAccess() {
  return {QDBusConnection::sessionBus(), &QDesktopServices::openUrl, kAnswerTimeoutMs};
}

int ShowInFileManager(const std::string& path, const TFileManagerAccess& access) {
  if (path.empty()) {
    const QByteArray home = FileUri(QFile::encodeName(QDir::homePath()).toStdString());
    if (AskFileManager(access, "ShowFolders", home)) {
      return 0;
    }
    return access.OpenUrl(QUrl::fromEncoded(home)) ? 0 : kNothingToStart;
  }
  if (AskFileManager(access, "ShowItems", FileUri(path))) {
    return 0;
  }
  // The folder, not the file: the file's own URI would start the application for its type.
  // "/a/b.txt" opens "/a/".
  return access.OpenUrl(QUrl::fromEncoded(FileUri(FolderOf(path)))) ? 0 : kNothingToStart;
}

bool OpenWithDefaultApplication(const std::string& path, const TFileManagerAccess& access) {
  return access.OpenUrl(QUrl::fromEncoded(FileUri(path)));
}

}  // namespace quarrow
