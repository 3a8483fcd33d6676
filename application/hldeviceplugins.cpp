/*
 * Holds the fixed list of module plugins and finds the plugin serving a device type name or a
 * device reference, by scanning each plugin's modification list in order.
 */
#include "framework/devices/hldeviceplugins.h"

#include "application/kamoduleplugin.h"
#include "measurement/core/deviceinfo.h"
#include "measurement/core/deviceref.h"
#include "measurement/core/devicetypeinfo.h"

namespace HLDevicePlugins {

const QList<HLDevicePlugin *> &all()
{
    // Built once, on the first call. The list order decides which plugin wins if two list the same
    // modification name.
    static const QList<HLDevicePlugin *> plugins{
            Tessal_ACIN_ModulePlugin::instance(), Tessal_PXIN_ModulePlugin::instance(),
            Tessal_OUTK_ModulePlugin::instance(), Tessal_HUBX_ModulePlugin::instance(),
            NOLA_ACIN_ModulePlugin::instance(),   NOLA_PXIN_ModulePlugin::instance(),
            NOLA_OUTK_ModulePlugin::instance(),   NOLA_HUBX_ModulePlugin::instance()};
    return plugins;
}

HLDevicePlugin *findForTypeName(const QString &name, const TkMeas::DeviceTypeInfo **type)
{
    for (HLDevicePlugin *plugin : all()) {
        for (const TkMeas::DeviceTypeInfo *entry : plugin->modificationList()) {
            if (entry->deviceModificationName() == name) {
                // type is optional. When given, it receives the matching type entry.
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
    // A missing link anywhere in ref, info or type gives null without a search.
    if (!ref || !ref->info() || !ref->info()->type())
        return nullptr;
    return findForTypeName(ref->info()->type()->deviceModificationName());
}

} // namespace HLDevicePlugins
