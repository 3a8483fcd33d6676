#pragma once

#include "framework/devices/hldeviceplugin.h"

class HLDeviceState;

// The module implementation of the device plugin; only the device type
// differs between the families and kinds.
class KaModulePlugin : public HLDevicePlugin
{
    Q_OBJECT

public:
    using HLDevicePlugin::HLDevicePlugin;

    // The eight module plugins in registry order: the first family's ACIN,
    // PXIN, OUTK and HUBX, then the second family's.
    static QList<HLDevicePlugin *> allModulePlugins();
    // Hands them to the device framework; the program does this at start-up,
    // before anything asks for the plugins or the device monitor.
    static bool registerAll();

    QString displayName() const override;
    QString deviceTypeName() const override;
    QList<const TkMeas::DeviceTypeInfo *> modificationList() const override;
    QList<const TkMeas::DeviceTypeInfo *> visibleModificationList() const override;
    // The modules' class, HLDeviceStdClasses::tessalModule(), for every family.
    const HLDeviceClass &deviceClass() const override;
    TkMeas::DeviceRef *configDeviceRef(const TkMeas::DeviceRef *ref) const override;
    void saveDeviceRef(QJsonObject &json, const TkMeas::DeviceRef *ref) const override;
    TkMeas::DevicesResolver *devicesResolver() const override;
    TkMeas::DeviceConfig *createDeviceConfig() const override;
    TkMeas::DeviceRef *loadDeviceRef(const QJsonObject &json) const override;

    QString deviceRefDescription(const HLConfigDeviceStateRef &record) const override;
    HLDeviceManualAddWidget *
    createManualAddWidget(QObject *context, const HLConfigDevice *editedDevice) const override;
    // A module widget for a module's info, the standard form for any other.
    HLDeviceInfoWidget *createDeviceInfoWidget(const TkMeas::DeviceInfo *info) const override;
    bool hasIfaceSettings(const TkMeas::DeviceRef *ref) const override;
    bool execIfaceSettingsDialog(QWidget *parent, const TkMeas::DeviceRef *ref,
                                 HLConfigDevice *configDevice) const override;

    // How a detected device is listed: the opened module's modification with
    // its network name and address, else the reference's own name.
    static QString describeDevice(const TkMeas::DeviceRef *ref, const HLDeviceState *state);

    // The widgets and the dialog of the editing hooks live in the widget
    // library, which hands them over (KaModuleEditingUi::install()). Until
    // then the hooks give no widget and run no dialog.
    class EditingUi
    {
    public:
        virtual ~EditingUi() = default;
        virtual HLDeviceManualAddWidget *
        createManualAddWidget(const KaModulePlugin &plugin, QObject *context,
                              const HLConfigDevice *editedDevice) const = 0;
        virtual HLDeviceInfoWidget *
        createDeviceInfoWidget(const TkMeas::DeviceInfo *info) const = 0;
        virtual bool execIfaceSettingsDialog(QWidget *parent, const TkMeas::DeviceRef *ref,
                                             HLConfigDevice *configDevice) const = 0;
    };
    // ui is not owned and must live until process exit.
    static void setEditingUi(const EditingUi *ui);
};

class Tessal_ACIN_ModulePlugin : public KaModulePlugin
{
    Q_OBJECT
public:
    static Tessal_ACIN_ModulePlugin *instance();
    const TkMeas::DeviceTypeInfo *deviceType() const override;
};

class Tessal_PXIN_ModulePlugin : public KaModulePlugin
{
    Q_OBJECT
public:
    static Tessal_PXIN_ModulePlugin *instance();
    const TkMeas::DeviceTypeInfo *deviceType() const override;
};

class Tessal_OUTK_ModulePlugin : public KaModulePlugin
{
    Q_OBJECT
public:
    static Tessal_OUTK_ModulePlugin *instance();
    const TkMeas::DeviceTypeInfo *deviceType() const override;
};

class Tessal_HUBX_ModulePlugin : public KaModulePlugin
{
    Q_OBJECT
public:
    static Tessal_HUBX_ModulePlugin *instance();
    const TkMeas::DeviceTypeInfo *deviceType() const override;
};

// The second family's plugins carry no meta-object of their own: their class
// name is that of KaModulePlugin.
class NOLA_ACIN_ModulePlugin : public KaModulePlugin
{
public:
    static NOLA_ACIN_ModulePlugin *instance();
    const TkMeas::DeviceTypeInfo *deviceType() const override;
};

class NOLA_PXIN_ModulePlugin : public KaModulePlugin
{
public:
    static NOLA_PXIN_ModulePlugin *instance();
    const TkMeas::DeviceTypeInfo *deviceType() const override;
};

class NOLA_OUTK_ModulePlugin : public KaModulePlugin
{
public:
    static NOLA_OUTK_ModulePlugin *instance();
    const TkMeas::DeviceTypeInfo *deviceType() const override;
};

class NOLA_HUBX_ModulePlugin : public KaModulePlugin
{
public:
    static NOLA_HUBX_ModulePlugin *instance();
    const TkMeas::DeviceTypeInfo *deviceType() const override;
};
