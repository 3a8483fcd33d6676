#pragma once

#include "measurement/core/deviceconfigiface.h"

namespace TkMeas {

// The output section of a device family with analog (DAC) and digital
// outputs. A channel argument of -1 in a signal stands for every channel.
class DevOutConfig : public DeviceConfigIface
{
    Q_OBJECT
public:
    using DeviceConfigIface::DeviceConfigIface;

    virtual int outDacChannelsCount() const = 0;
    virtual int outDigChannelsCount() const = 0;
    // Whether a channel takes part in the synchronous output.
    virtual bool outDacChSyncEnabled(int ch) const = 0;
    virtual bool outDigChSyncEnabled(int ch) const = 0;
    virtual double outDacChRangeMin(int) const { return 0; }
    virtual double outDacChRangeMax(int) const { return 0; }

signals:
    void outDacChConfigChanged(int ch);
    void outDigChConfigChanged(int ch);
    void outDacChRangeChanged(int ch, double minVal, double maxVal);
    void outDacChSyncEnableStateChanged(int ch, bool en);
    void outDigChSyncEnableStateChanged(int ch, bool en);
};

} // namespace TkMeas
