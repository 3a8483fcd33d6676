#pragma once

#include "measurement/core/deviceconfigiface.h"

namespace TkMeas {

// The section of a device family that generates synchronisation marks.
class DevSyncMarksGenConfig : public DeviceConfigIface
{
    Q_OBJECT
public:
    using DeviceConfigIface::DeviceConfigIface;
};

} // namespace TkMeas
