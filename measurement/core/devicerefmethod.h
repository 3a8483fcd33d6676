#pragma once

#include "measurement/core/enumnamedvalue.h"

namespace TkMeas {

// How a persistent device reference addresses its device.
class DeviceRefMethod : public EnumNamedValue<QString>
{
protected:
    constexpr DeviceRefMethod() = default;
};

} // namespace TkMeas
