/*
 * Builds a device state either from an opened device, creating its reference, or from a bare
 * reference it copies, with no device.
 */
#include "framework/devices/hldevicestate.h"

#include "measurement/core/device.h"
#include "measurement/core/deviceref.h"

HLDeviceState::HLDeviceState(const QSharedPointer<TkMeas::Device> &device, const TkError &error,
                             bool openedByRequest)
    : m_ref(device ? device->createRef() : nullptr)
    , m_device(device)
    , m_error(error)
    , m_openedByRequest(openedByRequest)
{ }

HLDeviceState::HLDeviceState(const TkMeas::DeviceRef *ref, const TkError &error)
    : m_ref(ref ? ref->clone() : nullptr)
    , m_error(error)
{ }

HLDeviceState::~HLDeviceState() = default;
