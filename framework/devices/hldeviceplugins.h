#pragma once

#include <QList>
#include <QString>

class HLDevicePlugin;

namespace TkMeas {
class DeviceRef;
class DeviceTypeInfo;
} // namespace TkMeas

// The program's device plugins. The program defines these: it is the one
// that knows its device families.
namespace HLDevicePlugins {

const QList<HLDevicePlugin *> &all();
// The first plugin that lists a modification of that name; *type gets it.
HLDevicePlugin *findForTypeName(const QString &name, const TkMeas::DeviceTypeInfo **type = nullptr);
HLDevicePlugin *findForRef(const TkMeas::DeviceRef *ref);

} // namespace HLDevicePlugins
