/*
 * Presents each measurement of an acquisition channel as an input channel of the module. Its
 * descriptor reads the measurement's limits and its type's unit on every call through a guarded
 * pointer. Once the measurement config is gone, the limits fall back to zero. The channel counts
 * as enabled only while its acquisition channel is available and enabled and its own flag is set.
 * It passes each enable change of the acquisition channel on as its own.
 */
#include "framework/config/hlconfigchannelkameas.h"

#include "framework/config/hlchanneldatatypeska.h"
#include "framework/config/hlconfigchanneldirections.h"
#include "framework/config/hlconfigchannelkaacq.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/config/kameastype.h"
#include "measurement/core/units.h"

HLConfigChannelKaMeasDataDescr::HLConfigChannelKaMeasDataDescr(HLConfigDevice *device,
                                                               TkMeas::KaMeasConfig *measCfg,
                                                               QObject *parent)
    : HLConfigChannelKaDataDescr(device, measCfg->number(), HLChannelDataTypesKa::meas(),
                                 TkMeas::Units::Special::unitless(), parent)
    , m_measCfg(measCfg)
{ }

double HLConfigChannelKaMeasDataDescr::maxValue() const
{
    // m_measCfg is a QPointer, so a destroyed measurement config yields 0 here instead of a
    // dangling read.
    return m_measCfg ? m_measCfg->maxValue() : 0;
}

double HLConfigChannelKaMeasDataDescr::minValue() const
{
    return m_measCfg ? m_measCfg->minValue() : 0;
}

const TkMeas::Unit &HLConfigChannelKaMeasDataDescr::valueUnit() const
{
    // The type's own unit, also while the measurement shows a relative value.
    if (m_measCfg && m_measCfg->measType())
        return m_measCfg->measType()->unit();
    // With no config or no type, the unit passed to the base in the constructor is returned: the
    // unitless one.
    return HLConfigChannelKaDataDescr::valueUnit();
}

HLConfigChannelKaMeas::HLConfigChannelKaMeas(HLConfigChannelKaAcq *acq,
                                             TkMeas::KaMeasConfig *measCfg)
    : HLConfigChannelKa(acq->devKa(), measCfg)
    , m_descr(new HLConfigChannelKaMeasDataDescr(acq->devKa()->device(), measCfg, this))
    , m_acq(acq)
{
    // Hands followNumber the measurement's renumbering signal and the descriptor, which took the
    // number at construction time.
    followNumber(measCfg, &TkMeas::KaMeasConfig::measNumberChanged, m_descr);
    // Every enable change of the acquisition channel reaches this channel, because isEnabled()
    // depends on it.
    connect(acq, &HLConfigChannel::enableStateChanged, this,
            &HLConfigChannelKaMeas::onAcqEnableStateChanged);
}

HLConfigChannelKaMeas::~HLConfigChannelKaMeas() = default;

TkMeas::KaMeasConfig *HLConfigChannelKaMeas::measConfig() const
{
    return static_cast<TkMeas::KaMeasConfig *>(chCfg());
}

const HLConfigChannelDirection &HLConfigChannelKaMeas::direction() const
{
    return HLConfigChannelDirections::input();
}

QString HLConfigChannelKaMeas::channelTypeId()
{
    return QStringLiteral("KaInMeas");
}

QString HLConfigChannelKaMeas::typeId() const
{
    return channelTypeId();
}

QString HLConfigChannelKaMeas::defaultName() const
{
    return QString::number(number());
}

QString HLConfigChannelKaMeas::sourceChannelId() const
{
    // Example: acquisition "1" with measurement "12" gives "KaInMeas1_12", while acquisition "11"
    // with measurement "2" gives "KaInMeas11_2". Without the underscore both would read
    // "KaInMeas112".
    return typeId() + m_acq->numberText() + QLatin1Char('_') + numberText();
}

bool HLConfigChannelKaMeas::isEnabled() const
{
    // ownEnabled() is this channel's own flag, and it counts only when both of the acquisition
    // channel's states are true.
    return m_acq->isAvailable() && m_acq->isEnabled() && ownEnabled();
}

void HLConfigChannelKaMeas::onAcqEnableStateChanged()
{
    // The measurement's own combined state, not its channel's flag; a change
    // of it counts as a change of the channel for those who re-filter.
    notifyEnableStateChanged();
    // Marked modified after the notification.
    setModified();
}
