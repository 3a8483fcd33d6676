#pragma once

#include "measurement/core/tkerror.h"

#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QVariant>

namespace TkMeas {

class DeviceConfig;
class DeviceInfo;
class DeviceInterface;
class DeviceRef;
class DeviceTypeInfo;
class DevOutDacObject;
class DevOutSyncEngine;

// Base of every device object: identity, interface kind and configuration,
// with open and close over the derived class's protected hooks. Open and
// close outcomes go to the log hub.
class Device : public QObject
{
    Q_OBJECT

public:
    enum class OpStatus { Started, InProgress, Finished, Failed };
    Q_ENUM(OpStatus)

    enum OpenFlag {
        // Leave a device whose open failed as the open left it.
        OpenNoCloseOnError = 0x1,
    };

    // Takes ownership of config (may be null) and keeps a clone of info.
    Device(DeviceConfig *config, const DeviceInfo &info, const DeviceInterface &iface,
           QObject *parent = nullptr);
    ~Device() override;

    virtual QString location() const;
    virtual QString devStr() const;
    virtual QString devStrWithLocation() const;
    virtual bool isOpened() const = 0;
    virtual bool isConnected() const;
    // A new reference to this device, owned by the caller.
    virtual DeviceRef *createRef() const;
    virtual bool hasSerial() const;

    // Output capabilities of other device families; none here.
    virtual DevOutSyncEngine *outSyncEngine() const;
    virtual DevOutDacObject *outDacObject() const;
    virtual bool outSyncFinalStepNeeded() const;

    void open(int flags, TkError &err);
    void open(TkError &err);
    void close(TkError &err);
    void close();

    void setDeviceInfo(const DeviceInfo &info);

    QSharedPointer<const DeviceInfo> devInfo() const;
    const DeviceTypeInfo *devTypeInfo() const;
    QString devModificationName() const;
    QString serial() const;

    QSharedPointer<DeviceConfig> config() const { return m_config; }
    QSharedPointer<const DeviceConfig> parentConfig() const;
    const DeviceInterface *interface() const { return m_iface; }

signals:
    void opProgress(TkMeas::Device::OpStatus status, const QString &description, int done, int size,
                    const TkError &err);
    void devDescrChanged();
    void configChanged(QSharedPointer<const DeviceConfig> cfg);

protected slots:
    void setParentConfig(QSharedPointer<const DeviceConfig> cfg);

protected:
    virtual void protOpen(int flags, TkError &err) = 0;
    virtual void protClose(TkError &err) = 0;
    // A device-specific request with an argument; no caller in this system.
    virtual void protCustomRequest(int request, QVariant &arg) = 0;

private:
    mutable QMutex m_parentConfigLock;
    mutable QMutex m_infoLock;
    QSharedPointer<DeviceConfig> m_config;
    QSharedPointer<const DeviceConfig> m_parentConfig;
    QSharedPointer<DeviceInfo> m_info;
    const DeviceInterface *m_iface;
};

} // namespace TkMeas
