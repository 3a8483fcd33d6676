#pragma once

#include "measurement/core/deviceconfigiface.h"

namespace TkMeas {

// The analog input section of a device family with an ADC. Channel numbers
// run from 0 to adcChannelsCount() - 1; a setter given another channel changes
// nothing. A channel argument of -1 in a signal stands for every channel.
class DevAdcConfig : public DeviceConfigIface
{
    Q_OBJECT
public:
    using DeviceConfigIface::DeviceConfigIface;

    virtual int adcChannelsCount() const = 0;
    virtual bool adcChEnabled(int ch) const = 0;
    // The limits of a channel's input range.
    virtual double adcChRangeMin(int ch) const;
    virtual double adcChRangeMax(int ch) const;

    // The three factors of the input data rate: channels sampled, the
    // frequency of each, and the bytes of one sample.
    virtual int adcEnabledChannelsCount() const;
    virtual double adcChFreq() const = 0;
    virtual int adcSampleSize() const { return 4; }

    bool isValidChannel(int ch) const { return ch >= 0 && ch < adcChannelsCount(); }

signals:
    void adcChRangeChanged(int ch_num, double minVal, double maxVal);
    void adcChEnableStateChanged(int ch_num, bool en);
    void adcChModeChanged(int ch_num);
    void adcChConfiguredFreqChanged(int ch_num);
    void adcChConfigChanged(int ch_num);
    void adcConfiguredFreqChanged();
};

} // namespace TkMeas
