#pragma once

#include <QString>

// A class of devices (the modules, for instance): a stable id and a
// translated name.
class HLDeviceClass
{
public:
    virtual ~HLDeviceClass() = default;
    virtual QString id() const = 0;
    virtual QString displayName() const = 0;

protected:
    HLDeviceClass() = default;
    HLDeviceClass(const HLDeviceClass &) = delete;
    HLDeviceClass &operator=(const HLDeviceClass &) = delete;
};
