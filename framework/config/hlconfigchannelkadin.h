#pragma once

#include "framework/config/hlconfigchannelka.h"

class HLConfigChannelKaDataDescr;

namespace TkMeas {
class KaDinChannelConfig;
} // namespace TkMeas

// A discrete input of the module. It reports the output direction, as the
// relay outputs do: nothing in the framework asks a channel's direction of
// it, and the stored form keeps it.
class HLConfigChannelKaDin : public HLConfigChannelKa
{
    Q_OBJECT

public:
    HLConfigChannelKaDin(HLConfigDeviceKa *devKa, TkMeas::KaDinChannelConfig *dinChCfg);
    ~HLConfigChannelKaDin() override;

    const HLConfigChannelDirection &direction() const override;
    HLConfigChannelDataDescr *dataDescr() const override;
    QString typeId() const override;
    // The type id of every channel of this kind.
    static QString channelTypeId();
    QString defaultName() const override;

private:
    HLConfigChannelKaDataDescr *m_descr;
};
