/*
 * Default bodies for the optional editing hooks of a device plugin. Each ignores its arguments and
 * returns an empty string, a null widget or false, so a family overrides only the hooks it
 * supports.
 */
#include "framework/devices/hldeviceplugin.h"

QString HLDevicePlugin::deviceRefDescription(const HLConfigDeviceStateRef &record) const
{
    Q_UNUSED(record)
    return QString();
}

// Null tells the host that the family offers no manual-add form.
HLDeviceManualAddWidget *
HLDevicePlugin::createManualAddWidget(QObject *context, const HLConfigDevice *editedDevice) const
{
    Q_UNUSED(context)
    Q_UNUSED(editedDevice)
    return nullptr;
}

QWidget *HLDevicePlugin::createDeviceConfigWidget(QWidget *parent,
                                                  TkMeas::DeviceConfig *config) const
{
    Q_UNUSED(parent)
    Q_UNUSED(config)
    return nullptr;
}

HLDeviceInfoWidget *HLDevicePlugin::createDeviceInfoWidget(const TkMeas::DeviceInfo *info) const
{
    Q_UNUSED(info)
    return nullptr;
}

bool HLDevicePlugin::hasIfaceSettings(const TkMeas::DeviceRef *ref) const
{
    Q_UNUSED(ref)
    return false;
}

// Returning false says no dialog ran and no settings were written.
bool HLDevicePlugin::execIfaceSettingsDialog(QWidget *parent, const TkMeas::DeviceRef *ref,
                                             HLConfigDevice *configDevice) const
{
    Q_UNUSED(parent)
    Q_UNUSED(ref)
    Q_UNUSED(configDevice)
    return false;
}
