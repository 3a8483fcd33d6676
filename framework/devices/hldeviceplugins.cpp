/*
 * Finds registered device plugins by the modification names of their device types.
 */
#include "framework/devices/hldeviceplugins.h"

#include "framework/devices/hldeviceplugin.h"
#include "framework/devices/hldeviceregistry.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicetypeinfo.h"

namespace HLDevicePlugins {

const QList<HLDevicePlugin *> &all()
{
    return HLDeviceRegistry::plugins();
}

// Searches plugins in registration order, then each plugin's modification list. The first match
// wins, so a name listed by two plugins goes to the earlier one. On no match, *type is left
// untouched.
HLDevicePlugin *findForTypeName(const QString &name, const TkMeas::DeviceTypeInfo **type)
{
    for (HLDevicePlugin *plugin : all()) {
        for (const TkMeas::DeviceTypeInfo *entry : plugin->modificationList()) {
            if (entry->deviceModificationName() == name) {
                if (type)
                    *type = entry;
                return plugin;
            }
        }
    }
    return nullptr;
}

HLDevicePlugin *findForRef(const TkMeas::DeviceRef *ref)
{
    // A null reference, info or type returns null instead of searching with an empty name.
    if (!ref || !ref->info() || !ref->info()->type())
        return nullptr;
    return findForTypeName(ref->info()->type()->deviceModificationName());
}

} // namespace HLDevicePlugins
