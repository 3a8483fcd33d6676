/*
 * Represents one waveform source of a module as an input channel. Its data descriptor is tied to
 * the device, the source's number, the waveform-source data type and no unit. followNumber keeps
 * the descriptor's number in step with the source's number. The default name is that number as
 * text, so source 3 gets "3".
 */
#include "framework/config/hlconfigchannelkawfsrc.h"

#include "framework/config/hlchanneldatatypeska.h"
#include "framework/config/hlconfigchanneldirections.h"
#include "framework/config/hlconfigchannelkadatadescr.h"
#include "framework/config/hlconfigchannelkawfsrcctl.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kawaveformsrcconfig.h"
#include "measurement/core/units.h"

HLConfigChannelKaWfSrc::HLConfigChannelKaWfSrc(HLConfigChannelKaWfSrcCtl *ctl,
                                               TkMeas::KaWaveformSrcConfig *wfSrcCfg)
    : HLConfigChannelKa(ctl->devKa(), wfSrcCfg)
    , m_ctl(ctl)
    , m_descr(new HLConfigChannelKaDataDescr(ctl->devKa()->device(), wfSrcCfg->number(),
                                             HLChannelDataTypesKa::wfsrc(),
                                             TkMeas::Units::Special::unitless(), this))
{
    followNumber(wfSrcCfg, &TkMeas::KaWaveformSrcConfig::sourceNumberChanged, m_descr);
}

HLConfigChannelKaWfSrc::~HLConfigChannelKaWfSrc() = default;

TkMeas::KaWaveformSrcConfig *HLConfigChannelKaWfSrc::wfSrcConfig() const
{
    // The constructor hands the base a waveform source configuration, and this unchecked cast
    // relies on that.
    return static_cast<TkMeas::KaWaveformSrcConfig *>(chCfg());
}

const HLConfigChannelDirection &HLConfigChannelKaWfSrc::direction() const
{
    // A waveform source is always read, never written, so the direction is fixed.
    return HLConfigChannelDirections::input();
}

HLConfigChannelDataDescr *HLConfigChannelKaWfSrc::dataDescr() const
{
    return m_descr;
}

QString HLConfigChannelKaWfSrc::typeId() const
{
    return QStringLiteral("KaWfSrc");
}

QString HLConfigChannelKaWfSrc::defaultName() const
{
    return QString::number(number());
}
