#pragma once

#include "measurement/core/deviceconfigiface.h"

namespace TkMeas {

// The counter input section of a device family with counter inputs. A
// channel argument of -1 in a signal stands for every channel.
class DevInCntrConfig : public DeviceConfigIface
{
    Q_OBJECT
public:
    using DeviceConfigIface::DeviceConfigIface;

signals:
    void inCntrChConfiguredFreqChanged(int ch_num);
    void inCntrChConfigChanged(int ch_num);
};

} // namespace TkMeas
