// A file manager the private bus starts on demand: it takes org.freedesktop.FileManager1 on the
// bus that started it, answers each call, and writes "member uri..." per call to the file given.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFile>
#include <QIODevice>
#include <QIODeviceBase>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

namespace {

class TRecordingFileManager : public QDBusVirtualObject {
 public:
  explicit TRecordingFileManager(const QString& record) : FRecord(record) {}

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    // Written out before the answer, which the test takes as its sign to read the record.
    {
      QFile record(FRecord);
      if (record.open(QIODevice::Append)) {
        const QStringList uris = message.arguments().value(0).toStringList();
        record.write((message.member() + ' ' + uris.join(' ') + '\n').toUtf8());
      }
    }
    connection.send(message.createReply());
    QTimer::singleShot(1000, QCoreApplication::instance(), &QCoreApplication::quit);
    return true;
  }
  QString introspect(const QString&) const override { return {}; }

 private:
  const QString FRecord;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2) {
    return 2;
  }
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::ActivationBus, "starter");
  TRecordingFileManager fileManager(QString::fromLocal8Bit(argv[1]));
  if (!bus.registerVirtualObject("/org/freedesktop/FileManager1", &fileManager) ||
      !bus.registerService("org.freedesktop.FileManager1")) {
    return 1;
  }
  // Ends soon after its call; a test that never calls leaves it for a while only.
  QTimer::singleShot(30000, &application, &QCoreApplication::quit);
  return QCoreApplication::exec();
}
