/*
 * Declares the waveform source channel, which holds the controller that made it and a data
 * descriptor that it creates itself.
 */
#pragma once

#include "framework/config/hlconfigchannelka.h"

class HLConfigChannelKaDataDescr;
class HLConfigChannelKaWfSrcCtl;

namespace TkMeas {
class KaWaveformSrcConfig;
} // namespace TkMeas

// A waveform source of the module, numbered as the source.
class HLConfigChannelKaWfSrc : public HLConfigChannelKa
{
    Q_OBJECT

public:
    HLConfigChannelKaWfSrc(HLConfigChannelKaWfSrcCtl *ctl, TkMeas::KaWaveformSrcConfig *wfSrcCfg);
    ~HLConfigChannelKaWfSrc() override;

    // The controller that created this channel.
    HLConfigChannelKaWfSrcCtl *ctl() const { return m_ctl; }
    TkMeas::KaWaveformSrcConfig *wfSrcConfig() const;

    const HLConfigChannelDirection &direction() const override;
    HLConfigChannelDataDescr *dataDescr() const override;
    QString typeId() const override;
    QString defaultName() const override;

private:
    HLConfigChannelKaWfSrcCtl *m_ctl;
    // The number-tracking descriptor that dataDescr() returns.
    HLConfigChannelKaDataDescr *m_descr;
};
