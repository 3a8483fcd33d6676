#pragma once

class TkError;

namespace TkMeas {

class DeviceTypeInfo;

// The synchronous output engine of a device with analog or digital outputs.
// No device of this system has one; the device base only stops it on close
// and sizes it for a new device type.
class DevOutSyncEngine
{
public:
    virtual ~DevOutSyncEngine() = default;

    // Stops a running output, waiting for it at most 30000 ms.
    virtual void stop(TkError &err) = 0;
    // Sizes the per-channel buffers for the output channels of type.
    virtual void resizeBuffers(const DeviceTypeInfo *type) = 0;
};

} // namespace TkMeas
