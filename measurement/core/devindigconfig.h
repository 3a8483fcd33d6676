#pragma once

#include "measurement/core/deviceconfigiface.h"

namespace TkMeas {

// The digital input section of a device family with digital inputs. A
// channel argument of -1 in a signal stands for every channel.
class DevInDigConfig : public DeviceConfigIface
{
    Q_OBJECT
public:
    using DeviceConfigIface::DeviceConfigIface;

    // Whether the inputs are sampled at all, and the two factors of their data
    // rate: the frequency and the bytes of one sample of all inputs.
    virtual bool inDigEnabled() const = 0;
    virtual double inDigFreq() const = 0;
    virtual int inDigSampleSize() const { return 4; }

signals:
    void inDigChConfiguredFreqChanged(int ch_num);
    void inDigChConfigChanged(int ch_num);
};

} // namespace TkMeas
