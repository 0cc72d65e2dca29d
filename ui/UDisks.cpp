/*
 * Reads all objects of UDisks2 with one D-Bus call and picks out, by device path, the labels and
 * the devices on removable drives. Each block device is followed to its drive object within the
 * same reply, so no further calls are needed. Without a connection or a usable reply the facts
 * come back empty, not as an error.
 */
#include "ui/UDisks.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QList>
#include <map>
#include <set>
#include <string>

namespace quarrow::qtwindow {

namespace {

constexpr const char* kService = "org.freedesktop.UDisks2";
constexpr const char* kBlock = "org.freedesktop.UDisks2.Block";
constexpr const char* kDrive = "org.freedesktop.UDisks2.Drive";

// A device path as UDisks2 gives it: bytes ended by a NUL.
std::string DevicePath(const QVariant& value) {
  const QByteArray bytes = value.toByteArray();
  const qsizetype end = bytes.indexOf('\0');
  // "/dev/sdb1" with a NUL behind it gives "/dev/sdb1"; bytes without a NUL are taken whole.
  return (end < 0 ? bytes : bytes.left(end)).toStdString();
}

}  // namespace

TDeviceFacts ReadUDisksFacts(const QDBusConnection& bus, int timeoutMs) {
  qDBusRegisterMetaType<TDBusInterfaces>();
  qDBusRegisterMetaType<TDBusObjects>();
  TDeviceFacts facts;
  if (!bus.isConnected()) {
    return facts;
  }
  // Blocks the calling thread until the reply is there or `timeoutMs` has passed.
  const QDBusMessage reply = bus.call(
      QDBusMessage::createMethodCall(kService, "/org/freedesktop/UDisks2",
                                     "org.freedesktop.DBus.ObjectManager", "GetManagedObjects"),
      QDBus::Block, timeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    return facts;
  }
  const auto objects = qdbus_cast<TDBusObjects>(reply.arguments().first());
  for (const TDBusInterfaces& interfaces : objects) {
    const auto block = interfaces.find(kBlock);
    // Objects such as drives have no block interface; they are reached below through the devices
    // on them.
    if (block == interfaces.end()) {
      continue;
    }
    const std::string device = DevicePath(block->value("Device"));
    if (device.empty()) {
      continue;
    }
    if (const QString label = block->value("IdLabel").toString(); !label.isEmpty()) {
      facts.Labels[device] = label.toStdString();
    }
    // A device without a drive names a path that is not among the objects. value() then gives an
    // empty map, whose properties all read as false or empty, so the device does not count as
    // removable.
    const QVariantMap drive =
        objects.value(qvariant_cast<QDBusObjectPath>(block->value("Drive"))).value(kDrive);
    if (drive.value("Removable").toBool() || drive.value("MediaRemovable").toBool() ||
        drive.value("Optical").toBool() || drive.value("ConnectionBus").toString() == "usb") {
      facts.Removable.insert(device);
    }
  }
  return facts;
}

void AddDeviceFacts(TDeviceFacts& facts, const TDeviceFacts& more) {
  // insert leaves a key that is already there alone: a device labelled "Data" in `facts` keeps
  // that label whatever `more` calls it.
  facts.Labels.insert(more.Labels.begin(), more.Labels.end());
  facts.Removable.insert(more.Removable.begin(), more.Removable.end());
}

}  // namespace quarrow::qtwindow
