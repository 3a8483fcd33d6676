#pragma once

#include "measurement/core/enumnamedvalue.h"

namespace TkMeas {

// The kind of interface through which a device is reached; values compare by id.
class DeviceInterface : public EnumNamedValue<QString>
{
protected:
    constexpr DeviceInterface() = default;
};

} // namespace TkMeas
