#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTest>
#include <QThread>
#include <QVariant>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "tests/actions/PrivateBus.h"
#include "ui/UDisks.h"

namespace quarrow::test {

using namespace qtwindow;

namespace {

// The length counts the closing zero byte, since UDisks2 sends device paths as zero-terminated
// byte arrays: "/dev/sdc1" has 9 characters and goes out as 10 bytes. The test expects keys
// without the zero.
QVariant Device(const char* path) {
  return QByteArray(path, static_cast<qsizetype>(std::strlen(path) + 1));
}

// Wrapped as an object path, the value travels with that D-Bus type and not as a plain string.
QVariant Path(const char* path) {
  return QVariant::fromValue(QDBusObjectPath(path));
}

// UDisks2's object manager as the test plays it: a fixed set of drives and block devices.
class TStandInUDisks : public QDBusVirtualObject {
 public:
  // True tells Qt that the call has been answered here; false leaves every other method to Qt's
  // own error reply.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != "GetManagedObjects") {
      return false;
    }
    const char* const block = "org.freedesktop.UDisks2.Block";
    const char* const drive = "org.freedesktop.UDisks2.Drive";
    const QString base = "/org/freedesktop/UDisks2/";
    TDBusObjects objects;
    objects[QDBusObjectPath(base + "drives/Stick")][drive] = {{"Removable", true},
                                                              {"ConnectionBus", "usb"}};
    objects[QDBusObjectPath(base + "drives/Disk")][drive] = {{"Removable", false},
                                                             {"ConnectionBus", "sata"}};
    // Not removable, yet on USB: its partition sdd1 is still expected among the removable devices,
    // so the flag alone does not decide.
    objects[QDBusObjectPath(base + "drives/UsbDisk")][drive] = {{"Removable", false},
                                                                {"ConnectionBus", "usb"}};
    objects[QDBusObjectPath(base + "block_devices/sdc1")][block] = {
        {"Device", Device("/dev/sdc1")},
        {"IdLabel", "Urlaub 2024"},
        {"Drive", Path("/org/freedesktop/UDisks2/drives/Stick")}};
    // An empty label must give no entry at all, not an entry with empty text.
    objects[QDBusObjectPath(base + "block_devices/sda2")][block] = {
        {"Device", Device("/dev/sda2")},
        {"IdLabel", ""},
        {"Drive", Path("/org/freedesktop/UDisks2/drives/Disk")}};
    objects[QDBusObjectPath(base + "block_devices/sdd1")][block] = {
        {"Device", Device("/dev/sdd1")},
        {"IdLabel", "Backup"},
        {"Drive", Path("/org/freedesktop/UDisks2/drives/UsbDisk")}};
    // The drive path "/" matches no drive object: the label still counts, but the device is not
    // removable.
    objects[QDBusObjectPath(base + "block_devices/loop0")][block] = {
        {"Device", Device("/dev/loop0")}, {"IdLabel", "Image"}, {"Drive", Path("/")}};
    connection.send(message.createReply(QVariant::fromValue(objects)));
    return true;
  }
  QString introspect(const QString&) const override { return {}; }
};

// The stand-in answers on a thread of its own: the call blocks the thread that makes it.
class TStandInHost {
 public:
  explicit TStandInHost(const std::string& address)
      : FConnection(QDBusConnection::connectToBus(QString::fromStdString(address), "udisks")) {
    // The object moves before it is registered, so that calls are handled in FThread's event loop
    // while the test's thread waits for the reply.
    FObject.moveToThread(&FThread);
    FThread.start();
    FConnection.registerVirtualObject("/org/freedesktop/UDisks2", &FObject);
    // The name comes last: whoever finds the service on the bus also finds its object.
    FConnection.registerService("org.freedesktop.UDisks2");
  }
  ~TStandInHost() {
    FConnection.unregisterService("org.freedesktop.UDisks2");
    FConnection.unregisterObject("/org/freedesktop/UDisks2");
    QDBusConnection::disconnectFromBus("udisks");
    // The thread must have ended before the members go: destroying a running QThread aborts the
    // program.
    FThread.quit();
    FThread.wait();
  }

 private:
  QThread FThread;
  TStandInUDisks FObject;
  QDBusConnection FConnection;
};

}  // namespace

class TUDisksTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this before the tests. The nested maps of the reply can be marshalled only once
  // their types are registered.
  void initTestCase() {
    qDBusRegisterMetaType<TDBusInterfaces>();
    qDBusRegisterMetaType<TDBusObjects>();
  }

  void LabelsAndRemovableDevicesFromUDisks() {
    const TPrivateBus bus;
    // Declared after the bus and so destroyed before it, which lets the host unregister while the
    // bus is still there.
    const TStandInHost udisks(bus.Address());
    const QDBusConnection client =
        QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), "client");

    TDeviceFacts facts = ReadUDisksFacts(client, 5'000);

    QCOMPARE(facts.Labels,
             (std::map<std::string, std::string>{
                 {"/dev/sdc1", "Urlaub 2024"}, {"/dev/sdd1", "Backup"}, {"/dev/loop0", "Image"}}));
    QCOMPARE(facts.Removable, (std::set<std::string>{"/dev/sdc1", "/dev/sdd1"}));

    TDeviceFacts udev;
    udev.Labels = {{"/dev/sdc1", "URLAUB"}, {"/dev/sda2", "root"}};
    udev.Removable = {"/dev/sr0"};
    // Merging fills gaps only: sdc1 keeps the label it has, sda2 gains "root", and the removable
    // sets unite, 2 + 1 = 3.
    AddDeviceFacts(facts, udev);
    QCOMPARE(facts.Labels.at("/dev/sdc1"), "Urlaub 2024");
    QCOMPARE(facts.Labels.at("/dev/sda2"), "root");
    QCOMPARE(facts.Removable.size(), size_t{3});
    QDBusConnection::disconnectFromBus("client");
  }

  void NothingWhereUDisksDoesNotRun() {
    const TPrivateBus bus;
    // A connection name of its own, because connectToBus returns the existing connection when a
    // name is already in use.
    const QDBusConnection client =
        QDBusConnection::connectToBus(QString::fromStdString(bus.Address()), "lonely");

    const TDeviceFacts facts = ReadUDisksFacts(client, 5'000);

    QVERIFY(facts.Labels.empty() && facts.Removable.empty());
    QVERIFY(ReadUDisksFacts(QDBusConnection(QString()), 5'000).Labels.empty());
    QDBusConnection::disconnectFromBus("lonely");
  }
};

}  // namespace quarrow::test

QTEST_MAIN(quarrow::test::TUDisksTest)
#include "UDisksTest.moc"
#include "platform/linux/DeviceFacts.h"
#include "platform/linux/DriveList.h"
