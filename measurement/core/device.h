#pragma once

#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QVariant>

class TkError;

namespace TkMeas {

class DeviceConfig;
class DeviceInfo;
class DeviceInterface;
class DeviceRef;
class DeviceTypeInfo;
class DevAdcIcpObject;
class DevAdcObject;
class DevAdcTarePoints;
class DevCalibrationObject;
class DevFirmwareObject;
class DevInCntrObject;
class DevIndicatorObject;
class DevInDigObject;
class DevOutDacObject;
class DevOutDigObject;
class DevOutSyncEngine;
class DevSelfTestObject;
class DevSyncMarksGenObject;
class DevSyncMarksRecvObject;
class DevTimeSyncObject;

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

    // Capabilities of other device families: each the device's object for it,
    // or null. Every one is null here; the classes other than the output
    // engine, the analog output object and the tare points belong to those
    // families. The engine asks outSyncFinalStepNeeded when it stops.
    virtual DevAdcObject *adcObject() const { return nullptr; }
    virtual DevOutSyncEngine *outSyncEngine() const { return nullptr; }
    virtual DevAdcIcpObject *adcIcpObject() const { return nullptr; }
    virtual DevInDigObject *inDigObject() const { return nullptr; }
    virtual DevInCntrObject *inCntrObject() const { return nullptr; }
    virtual DevOutDacObject *outDacObject() const { return nullptr; }
    virtual DevOutDigObject *outDigObject() const { return nullptr; }
    virtual DevSyncMarksGenObject *syncMarksGenObject() const { return nullptr; }
    virtual DevSyncMarksRecvObject *syncMarksRecvObject() const { return nullptr; }
    virtual DevAdcTarePoints *adcTarePoints() const { return nullptr; }
    virtual DevCalibrationObject *calibrationObject() const { return nullptr; }
    virtual DevSelfTestObject *selfTestObject() const { return nullptr; }
    virtual DevFirmwareObject *firmwareObject() const { return nullptr; }
    virtual bool outSyncFinalStepNeeded() const { return false; }
    virtual DevTimeSyncObject *timeSyncObject() const { return nullptr; }
    virtual DevIndicatorObject *indicatorObject() const { return nullptr; }

    void open(int flags, TkError &err);
    void open(TkError &err);
    void close(TkError &err);
    void close();
    // Ends an exchange with the device that another thread has in flight
    // (and every later one until the device is closed or opened again), so
    // that a thread waiting on a device that does not answer is free at
    // once. Safe from any thread; a device without exchanges of its own
    // does nothing.
    virtual void abandonExchanges() { }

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
