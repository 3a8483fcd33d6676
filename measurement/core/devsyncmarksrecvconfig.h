#pragma once

#include "measurement/core/deviceconfigiface.h"

namespace TkMeas {

// The section of a device family that receives synchronisation marks.
class DevSyncMarksRecvConfig : public DeviceConfigIface
{
    Q_OBJECT
public:
    using DeviceConfigIface::DeviceConfigIface;

signals:
    void syncMarksRecvFreqChanged();
};

} // namespace TkMeas
