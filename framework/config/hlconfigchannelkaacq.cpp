/*
 * Builds an acquisition channel and keeps its measurement channels in step with the item's
 * measurements. The constructor adds the acquisition channel to the source first, then one channel
 * per existing measurement. Later measAppend and measRemoved signals add or remove channels. Each
 * added channel goes after the acquisition channel and after every measurement channel with an
 * equal or smaller number, both in m_measChannels and in the source's list. The value description
 * reads the input range from the module type, and gives 0 when the item or type is gone.
 */
#include "framework/config/hlconfigchannelkaacq.h"

#include "framework/config/hlchanneldatatypeska.h"
#include "framework/config/hlconfigchanneldirections.h"
#include "framework/config/hlconfigchannelkameas.h"
#include "framework/config/hlconfigchannelssource.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kameasconfig.h"
#include "measurement/core/units.h"
#include "measurement/module/kamoduletypeinfo.h"

HLConfigChannelKaAcqDataDescr::HLConfigChannelKaAcqDataDescr(HLConfigDevice *device,
                                                             TkMeas::KaAcqChannelConfig *acqCfg,
                                                             QObject *parent)
    : HLConfigChannelKaDataDescr(device, acqCfg->number(), HLChannelDataTypesKa::acq(),
                                 TkMeas::Units::Voltage::V(), parent)
    , m_acqCfg(acqCfg)
{ }

double HLConfigChannelKaAcqDataDescr::maxValue() const
{
    const TkMeas::KaModuleTypeInfo *type = m_acqCfg ? m_acqCfg->moduleTypeInfo() : nullptr;
    return type ? type->acqInputRangeMax() : 0;
}

double HLConfigChannelKaAcqDataDescr::minValue() const
{
    const TkMeas::KaModuleTypeInfo *type = m_acqCfg ? m_acqCfg->moduleTypeInfo() : nullptr;
    return type ? type->acqInputRangeMin() : 0;
}

HLConfigChannelKaAcq::HLConfigChannelKaAcq(HLConfigDeviceKa *devKa, HLConfigChannelsSource *source,
                                           TkMeas::KaAcqChannelConfig *acqChCfg)
    : HLConfigChannelKa(devKa, acqChCfg)
    , m_chSource(source)
    , m_descr(new HLConfigChannelKaAcqDataDescr(devKa->device(), acqChCfg, this))
{
    connect(acqChCfg, &TkMeas::KaAcqChannelConfig::measAppend, this,
            &HLConfigChannelKaAcq::addMeas);
    connect(acqChCfg, &TkMeas::KaAcqChannelConfig::measRemoved, this,
            &HLConfigChannelKaAcq::removeMeas);
    // This must come before the measurement loop: addMeas() places channels by this channel's
    // index in the source, and that index would be -1 before this call.
    source->addChannel(this, -1);
    for (TkMeas::KaMeasConfig *meas : acqChCfg->measurements())
        addMeas(meas);
}

HLConfigChannelKaAcq::~HLConfigChannelKaAcq() = default;

TkMeas::KaAcqChannelConfig *HLConfigChannelKaAcq::acqConfig() const
{
    return static_cast<TkMeas::KaAcqChannelConfig *>(chCfg());
}

const HLConfigChannelDirection &HLConfigChannelKaAcq::direction() const
{
    return HLConfigChannelDirections::input();
}

QString HLConfigChannelKaAcq::channelTypeId()
{
    return QStringLiteral("KaInAcq");
}

QString HLConfigChannelKaAcq::typeId() const
{
    return channelTypeId();
}

QString HLConfigChannelKaAcq::defaultName() const
{
    // Numbers count from zero, so item number 0 shows as "Channel 1".
    return QStringLiteral("%1 %2").arg(tr("Channel")).arg(number() + 1);
}

void HLConfigChannelKaAcq::addMeas(TkMeas::KaMeasConfig *measCfg)
{
    // A measurement already known is ignored, so a repeated signal never makes a second channel
    // for it.
    for (const HLConfigChannelKaMeas *known : qAsConst(m_measChannels)) {
        if (known->measConfig() == measCfg)
            return;
    }
    auto *meas = new HLConfigChannelKaMeas(this, measCfg);
    // After every channel with an equal or smaller number.
    int pos = m_measChannels.size();
    // With numbers 1, 3, 3, 5 and a new 3, the scan stops at pos 3, after both 3s, so equal
    // numbers keep their arrival order.
    while (pos > 0 && m_measChannels.at(pos - 1)->number() > measCfg->number())
        --pos;
    m_measChannels.insert(pos, meas);
    // With the acquisition channel at source index 4 and pos 3, the new channel goes to index 8:
    // one past the acquisition channel plus its three earlier measurements.
    m_chSource->addChannel(meas, pos + 1 + m_chSource->channels().indexOf(this));
}

void HLConfigChannelKaAcq::removeMeas(TkMeas::KaMeasConfig *measCfg)
{
    // An unknown measurement is ignored; a found channel is taken out of both lists.
    if (HLConfigChannelKaMeas *meas = takeChannelOf(m_measChannels, measCfg))
        m_chSource->removeChannel(meas);
}
