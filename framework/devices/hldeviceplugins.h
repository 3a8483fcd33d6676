#pragma once

#include <QList>
#include <QString>

class HLDevicePlugin;

namespace TkMeas {
class DeviceRef;
class DeviceTypeInfo;
} // namespace TkMeas

// The program's device plugins, as the program registered them at start-up
// (HLDeviceRegistry::setPlugins).
namespace HLDevicePlugins {

// The same list on every call, fixed at the first; empty when the program
// registered none.
const QList<HLDevicePlugin *> &all();
// The first plugin that lists a modification of that name; *type gets it.
HLDevicePlugin *findForTypeName(const QString &name, const TkMeas::DeviceTypeInfo **type = nullptr);
HLDevicePlugin *findForRef(const TkMeas::DeviceRef *ref);

} // namespace HLDevicePlugins
