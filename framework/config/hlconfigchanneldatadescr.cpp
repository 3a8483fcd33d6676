/*
 * Base of the channel value descriptions. Subclasses call the notify slots when a value changes,
 * and these read the current values back and emit them.
 */
#include "framework/config/hlconfigchanneldatadescr.h"

HLConfigChannelDataDescr::HLConfigChannelDataDescr(HLConfig *cfg, QObject *parent)
    : QObject(parent)
    , HLConfigRef(cfg)
{
    // These are signal-to-signal connections, so a listener needs only valueParamsChanged() rather
    // than both specific signals.
    connect(this, &HLConfigChannelDataDescr::valueUnitChanged, this,
            &HLConfigChannelDataDescr::valueParamsChanged);
    connect(this, &HLConfigChannelDataDescr::valueRangeChanged, this,
            &HLConfigChannelDataDescr::valueParamsChanged);
}

HLConfigChannelDataDescr::~HLConfigChannelDataDescr() = default;

void HLConfigChannelDataDescr::notifyValueRangeChange()
{
    emit valueRangeChanged(minValue(), maxValue());
}

void HLConfigChannelDataDescr::notifyValueUnitChange()
{
    emit valueUnitChanged(valueUnit());
}

void HLConfigChannelDataDescr::notifyDxChange()
{
    emit dxChanged(dx());
}
