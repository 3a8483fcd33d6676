#pragma once

#include "measurement/core/device.h"
#include "measurement/core/tkerror.h"

#include <QObject>
#include <QSharedPointer>

#include <memory>

namespace TkMeas {
class DeviceRef;
}

// One device reference a client wants opened. The client creates it in its
// own thread and hands it to HLDevicesMonitor, which reports through it.
class HLDeviceTracker : public QObject
{
    Q_OBJECT

public:
    explicit HLDeviceTracker(const TkMeas::DeviceRef &ref, QObject *parent = nullptr);
    ~HLDeviceTracker() override;

    const TkMeas::DeviceRef *reference() const { return m_ref.get(); }

    // Client side: the held device failed; the monitor closes it and re-opens
    // it later.
    void reportDeviceError(const TkError &err);

    // Monitor thread only.
    QSharedPointer<TkMeas::Device> device() const { return m_device; }
    void setDevice(const QSharedPointer<TkMeas::Device> &device);
    void clearDevice();
    void notifyDisconnected();
    void notifyOpenError(const QSharedPointer<TkMeas::Device> &device, const TkError &err);

signals:
    // Emitted by the client when it no longer needs the device.
    void deviceStopTrackRequest();
    void deviceTrackStopped();
    void deviceErrorOccured(TkError err);
    void deviceOpenErrorOccured(QSharedPointer<TkMeas::Device> dev, TkError err);
    void deviceConnected(QSharedPointer<TkMeas::Device> dev);
    void deviceDisconnected(QSharedPointer<TkMeas::Device> dev);
    void devicesMonitorStopped();

private:
    std::unique_ptr<TkMeas::DeviceRef> m_ref;
    QSharedPointer<TkMeas::Device> m_device;
};

Q_DECLARE_METATYPE(std::shared_ptr<HLDeviceTracker>)
