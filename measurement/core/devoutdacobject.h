#pragma once

namespace TkMeas {

class DeviceTypeInfo;

// An analog output object with a per-channel buffer. No device of this
// system has one.
class DevOutDacObject
{
public:
    virtual ~DevOutDacObject() = default;

    // Sizes the buffer for the analog output channels of type.
    virtual void resizeBuffer(const DeviceTypeInfo *type) = 0;
};

} // namespace TkMeas
