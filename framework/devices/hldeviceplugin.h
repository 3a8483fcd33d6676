#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace TkMeas {
class DeviceConfig;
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
    // A new reference owned by the caller, or null.
    virtual TkMeas::DeviceRef *configDeviceRef(const TkMeas::DeviceRef *ref) const = 0;
    virtual void saveDeviceRef(QJsonObject &json, const TkMeas::DeviceRef *ref) const = 0;
    // Not owned; lives until process exit. May be null.
    virtual TkMeas::DevicesResolver *devicesResolver() const = 0;
    // A new configuration owned by the caller.
    virtual TkMeas::DeviceConfig *createDeviceConfig() const = 0;
    // A new reference of the saved kind, owned by the caller, or null.
    virtual TkMeas::DeviceRef *loadDeviceRef(const QJsonObject &json) const = 0;
};
