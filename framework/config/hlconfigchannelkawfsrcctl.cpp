/*
 * Mirrors the module's waveform sources as channels, one per source. A channel is added to the
 * device's channel source when the waveforms configuration reports a source appended, and is taken
 * out when it reports one removed. Sources present at construction are added the same way, after
 * the signals are connected.
 */
#include "framework/config/hlconfigchannelkawfsrcctl.h"

#include "framework/config/hlconfigchannelkawfsrc.h"
#include "framework/config/hlconfigchannelssource.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kawaveformsconfig.h"
#include "measurement/config/kawaveformsrcconfig.h"

HLConfigChannelKaWfSrcCtl::HLConfigChannelKaWfSrcCtl(HLConfigDeviceKa *devKa,
                                                     HLConfigChannelsSource *source)
    : HLConfigObject(devKa->config(), devKa)
    , m_devKa(devKa)
    , m_source(source)
{
    TkMeas::KaWaveformsConfig *sources = devKa->kaConfig()->waveformsConfig();
    connect(sources, &TkMeas::KaWaveformsConfig::wfSrcAppend, this,
            &HLConfigChannelKaWfSrcCtl::addWfSrc);
    connect(sources, &TkMeas::KaWaveformsConfig::wfSrcRemoved, this,
            &HLConfigChannelKaWfSrcCtl::removeWfSrc);
    // Existing sources go through the same slot as later arrivals, so both get identical handling.
    for (TkMeas::KaWaveformSrcConfig *src : sources->sources())
        addWfSrc(src);
}

HLConfigChannelKaWfSrcCtl::~HLConfigChannelKaWfSrcCtl() = default;

void HLConfigChannelKaWfSrcCtl::addWfSrc(TkMeas::KaWaveformSrcConfig *wfSrcCfg)
{
    // The channel is listed in channels() before it is handed to the channel source, so anyone
    // reacting to the source already finds it there.
    auto *ch = new HLConfigChannelKaWfSrc(this, wfSrcCfg);
    m_channels.append(ch);
    m_source->addChannel(ch);
}

void HLConfigChannelKaWfSrcCtl::removeWfSrc(TkMeas::KaWaveformSrcConfig *wfSrcCfg)
{
    // The channel source is told only when a channel comes back for this configuration.
    if (HLConfigChannelKaWfSrc *ch = HLConfigChannelKa::takeChannelOf(m_channels, wfSrcCfg))
        m_source->removeChannel(ch);
}
