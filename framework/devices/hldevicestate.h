#pragma once

#include "measurement/core/tkerror.h"

#include <QList>
#include <QMetaType>
#include <QSharedPointer>

#include <memory>

namespace TkMeas {
class Device;
class DeviceRef;
} // namespace TkMeas

// A device's reported state: its reference, the device when there is one, and
// the outcome for it.
class HLDeviceState
{
public:
    // openedByRequest: the request this state answers opened the device; it
    // was closed before.
    HLDeviceState(const QSharedPointer<TkMeas::Device> &device, const TkError &error,
                  bool openedByRequest = false);
    HLDeviceState(const TkMeas::DeviceRef *ref, const TkError &error);
    ~HLDeviceState();

    const TkMeas::DeviceRef *reference() const { return m_ref.get(); }
    QSharedPointer<TkMeas::Device> device() const { return m_device; }
    const TkError &error() const { return m_error; }
    bool openedByRequest() const { return m_openedByRequest; }

private:
    std::unique_ptr<TkMeas::DeviceRef> m_ref;
    QSharedPointer<TkMeas::Device> m_device;
    TkError m_error;
    bool m_openedByRequest = false;
};

Q_DECLARE_METATYPE(QSharedPointer<HLDeviceState>)
