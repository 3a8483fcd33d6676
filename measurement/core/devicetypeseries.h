#pragma once

#include "measurement/core/enumnamedvalue.h"

namespace TkMeas {

// The series a device type belongs to; devices of one series form a system.
class DeviceTypeSeries : public EnumNamedValue<QString>
{
public:
    // The long name of the system that devices of the series form.
    virtual QString systemName() const = 0;

protected:
    constexpr DeviceTypeSeries() = default;
};

} // namespace TkMeas
