#pragma once

#include "application/kamoduleplugin.h"

// The module plugins' editing widgets and interface-settings dialog, handed
// to the plugins by install() once the program has its widgets.
class KaModuleEditingUi : public KaModulePlugin::EditingUi
{
public:
    static void install();

    HLDeviceManualAddWidget *
    createManualAddWidget(const KaModulePlugin &plugin, QObject *context,
                          const HLConfigDevice *editedDevice) const override;
    // A module form for a module's info, the standard form for any other.
    HLDeviceInfoWidget *createDeviceInfoWidget(const TkMeas::DeviceInfo *info) const override;
    bool execIfaceSettingsDialog(QWidget *parent, const TkMeas::DeviceRef *ref,
                                 HLConfigDevice *configDevice) const override;
};
