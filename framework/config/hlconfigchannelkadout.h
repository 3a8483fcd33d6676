#pragma once

#include "framework/config/hlconfigchannelka.h"

class HLConfigChannelKaDataDescr;

namespace TkMeas {
class KaDoutChannelConfig;
} // namespace TkMeas

// A relay output, named after its relay type.
class HLConfigChannelKaDout : public HLConfigChannelKa
{
    Q_OBJECT

public:
    HLConfigChannelKaDout(HLConfigDeviceKa *devKa, TkMeas::KaDoutChannelConfig *doutChCfg);
    ~HLConfigChannelKaDout() override;

    TkMeas::KaDoutChannelConfig *doutConfig() const;

    const HLConfigChannelDirection &direction() const override;
    HLConfigChannelDataDescr *dataDescr() const override;
    QString typeId() const override;
    QString defaultName() const override;
    // Outputs are numbered per relay type: the type ("LP", "HP") is part of
    // the id, so that keys of the two types' outputs differ.
    QString sourceChannelId() const override;

private:
    HLConfigChannelKaDataDescr *m_descr;
};
