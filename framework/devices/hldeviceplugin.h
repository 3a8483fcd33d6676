#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class HLConfigDevice;
class HLConfigDeviceStateRef;
class HLDeviceClass;
class HLDeviceInfoWidget;
class HLDeviceManualAddWidget;
class QWidget;

namespace TkMeas {
class DeviceConfig;
class DeviceInfo;
class DeviceRef;
class DeviceTypeInfo;
class DevicesResolver;
} // namespace TkMeas

// How the framework reaches one device family: its device types, its
// references and the resolver that turns references into device objects.
class HLDevicePlugin : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString displayName() const = 0;
    virtual QString deviceTypeName() const = 0;
    virtual const TkMeas::DeviceTypeInfo *deviceType() const = 0;
    virtual QList<const TkMeas::DeviceTypeInfo *> modificationList() const = 0;
    virtual QList<const TkMeas::DeviceTypeInfo *> visibleModificationList() const = 0;
    // The class of the family's devices (HLDeviceStdClasses); lives until
    // process exit.
    virtual const HLDeviceClass &deviceClass() const = 0;
    // A new reference owned by the caller, or null.
    virtual TkMeas::DeviceRef *configDeviceRef(const TkMeas::DeviceRef *ref) const = 0;
    virtual void saveDeviceRef(QJsonObject &json, const TkMeas::DeviceRef *ref) const = 0;
    // Not owned; lives until process exit. May be null.
    virtual TkMeas::DevicesResolver *devicesResolver() const = 0;
    // A new configuration owned by the caller.
    virtual TkMeas::DeviceConfig *createDeviceConfig() const = 0;
    // A new reference of the saved kind, owned by the caller, or null.
    virtual TkMeas::DeviceRef *loadDeviceRef(const QJsonObject &json) const = 0;

    // The editing user interface of the family. A family without its own
    // widgets keeps these defaults: no description, no widgets, no
    // interface settings.

    // How a detected device is shown in lists; empty by default.
    virtual QString deviceRefDescription(const HLConfigDeviceStateRef &record) const;
    // A new widget owned by the caller, or null. context is the host's own
    // pointer; editedDevice the configured device being edited, or null for
    // a new one.
    virtual HLDeviceManualAddWidget *
    createManualAddWidget(QObject *context, const HLConfigDevice *editedDevice) const;
    virtual QWidget *createDeviceConfigWidget(QWidget *parent, TkMeas::DeviceConfig *config) const;
    // A new widget owned by the caller, or null.
    virtual HLDeviceInfoWidget *createDeviceInfoWidget(const TkMeas::DeviceInfo *info) const;
    virtual bool hasIfaceSettings(const TkMeas::DeviceRef *ref) const;
    // Runs the interface-settings dialog modally; true when settings were
    // written. configDevice is the configured device of ref, or null.
    virtual bool execIfaceSettingsDialog(QWidget *parent, const TkMeas::DeviceRef *ref,
                                         HLConfigDevice *configDevice) const;
};
