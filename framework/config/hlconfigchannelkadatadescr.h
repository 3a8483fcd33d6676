#pragma once

#include "framework/config/hlconfigdevicechanneldatadescr.h"

// The value description of a module-family channel: a sample step of 0.05 s
// for every kind, and by default the range 0 to 1 in a given unit, as the
// events, relay outputs, discrete inputs and waveform sources have it.
class HLConfigChannelKaDataDescr : public HLConfigDeviceChannelDataDescr
{
    Q_OBJECT

public:
    HLConfigChannelKaDataDescr(HLConfigDevice *device, int number, const HLChannelDataType &type,
                               const TkMeas::Unit &unit, QObject *parent);

    const HLChannelDataType &dataType() const override { return *m_type; }
    double maxValue() const override { return 1; }
    double minValue() const override { return 0; }
    const TkMeas::Unit &valueUnit() const override { return *m_unit; }
    const TkMeas::Unit &dxUnit() const override;
    double dx() const override { return 0.05; }

private:
    const HLChannelDataType *m_type;
    const TkMeas::Unit *m_unit;
};
