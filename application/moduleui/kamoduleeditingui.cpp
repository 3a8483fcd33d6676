/*
 * Supplies the module plugin with its widget factories. install() registers one shared instance,
 * and the plugin then builds manual-add widgets, info forms and the interface-settings dialog
 * through it.
 */
#include "application/moduleui/kamoduleeditingui.h"

#include "application/moduleui/kamoduleifacesettingsdialog.h"
#include "application/moduleui/kamoduleinfowidget.h"
#include "application/moduleui/kamodulemanualaddwidget.h"
#include "framework/config/hlconfigdevice.h"
#include "measurement/module/kamoduleinfo.h"

void KaModuleEditingUi::install()
{
    // A function-local static, so the pointer handed to the plugin stays valid for the program's
    // lifetime; calling install() again registers the same object.
    static const KaModuleEditingUi ui;
    KaModulePlugin::setEditingUi(&ui);
}

HLDeviceManualAddWidget *
KaModuleEditingUi::createManualAddWidget(const KaModulePlugin &plugin, QObject *context,
                                         const HLConfigDevice *editedDevice) const
{
    // With no edited device the widget gets a null reference instead of one to show.
    return new KaModuleManualAddWidget(nullptr, context, plugin.visibleModificationList(),
                                       editedDevice ? editedDevice->devRef() : nullptr,
                                       KaModuleManualAddWidget::tr("Module modifications"));
}

HLDeviceInfoWidget *KaModuleEditingUi::createDeviceInfoWidget(const TkMeas::DeviceInfo *info) const
{
    if (const auto *moduleInfo = dynamic_cast<const TkMeas::KaModuleInfo *>(info))
        return new KaModuleInfoWidget(nullptr, moduleInfo);
    return new HLDeviceStdInfoWidget(nullptr, info);
}

bool KaModuleEditingUi::execIfaceSettingsDialog(QWidget *parent, const TkMeas::DeviceRef *ref,
                                                HLConfigDevice *configDevice) const
{
    // exec() blocks until the dialog closes; the caller gets written() rather than exec()'s
    // result, so it learns whether a write succeeded.
    KaModuleIfaceSettingsDialog dialog(parent, ref, configDevice);
    dialog.exec();
    return dialog.written();
}
