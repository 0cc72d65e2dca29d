#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "platform/linux/DeviceFacts.h"

namespace quarrow::qtwindow {

// The objects of a D-Bus object manager: each object's interfaces with their properties.
using TDBusInterfaces = QMap<QString, QVariantMap>;
using TDBusObjects = QMap<QDBusObjectPath, TDBusInterfaces>;

// What UDisks2 tells of block devices, where it runs on `bus`: labels, and which devices sit on a
// removable or optical drive (a USB disk counts as removable). Nothing when it does not answer
// within `timeoutMs`.
TDeviceFacts ReadUDisksFacts(const QDBusConnection& bus, int timeoutMs = 500);

// `facts` with what `more` adds: labels `facts` has not, devices `more` calls removable.
void AddDeviceFacts(TDeviceFacts& facts, const TDeviceFacts& more);

}  // namespace quarrow::qtwindow
