/*
 * Owns a copy of the client's reference and the device the monitor gives it, and turns each
 * monitor call into the matching signal.
 */
#include "framework/devices/hldevicetracker.h"

#include "measurement/core/device.h"
#include "measurement/core/deviceref.h"

HLDeviceTracker::HLDeviceTracker(const TkMeas::DeviceRef &ref, QObject *parent)
    : QObject(parent)
    , m_ref(ref.clone())
{ }

HLDeviceTracker::~HLDeviceTracker() = default;

void HLDeviceTracker::reportDeviceError(const TkError &err)
{
    emit deviceErrorOccured(err);
}

void HLDeviceTracker::setDevice(const QSharedPointer<TkMeas::Device> &device)
{
    m_device = device;
    // A null device clears the held one without a connected signal.
    if (device)
        emit deviceConnected(device);
}

void HLDeviceTracker::clearDevice()
{
    m_device.reset();
}

void HLDeviceTracker::notifyDisconnected()
{
    // Nothing is emitted when no device is held, so this must run before clearDevice().
    if (m_device)
        emit deviceDisconnected(m_device);
}

void HLDeviceTracker::notifyOpenError(const QSharedPointer<TkMeas::Device> &device,
                                      const TkError &err)
{
    emit deviceOpenErrorOccured(device, err);
}
