/*
 * Presents one event of the module configuration as an input channel whose data type is the event
 * type and whose unit is unitless. The events controller creates these channels, and each one
 * takes the controller's device as its own. The descriptor starts with the event's number and is
 * then handed, together with the event's renumbering signal, to followNumber.
 */
#include "framework/config/hlconfigchannelkaevent.h"

#include "framework/config/hlchanneldatatypeska.h"
#include "framework/config/hlconfigchanneldirections.h"
#include "framework/config/hlconfigchannelkadatadescr.h"
#include "framework/config/hlconfigchannelkaeventsctl.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/core/units.h"

HLConfigChannelKaEvent::HLConfigChannelKaEvent(HLConfigChannelKaEventsCtl *ctl,
                                               TkMeas::KaEventConfig *eventCfg)
    : HLConfigChannelKa(ctl->devKa(), eventCfg)
    , m_ctl(ctl)
    , m_descr(new HLConfigChannelKaDataDescr(ctl->devKa()->device(), eventCfg->number(),
                                             HLChannelDataTypesKa::event(),
                                             TkMeas::Units::Special::unitless(), this))
{
    // The descriptor was built with the number at construction time, and followNumber gets the
    // signal that reports later renumbering.
    followNumber(eventCfg, &TkMeas::KaEventConfig::eventNumberChanged, m_descr);
}

HLConfigChannelKaEvent::~HLConfigChannelKaEvent() = default;

TkMeas::KaEventConfig *HLConfigChannelKaEvent::eventConfig() const
{
    return static_cast<TkMeas::KaEventConfig *>(chCfg());
}

const HLConfigChannelDirection &HLConfigChannelKaEvent::direction() const
{
    return HLConfigChannelDirections::input();
}

HLConfigChannelDataDescr *HLConfigChannelKaEvent::dataDescr() const
{
    return m_descr;
}

QString HLConfigChannelKaEvent::channelTypeId()
{
    return QStringLiteral("KaEvent");
}

QString HLConfigChannelKaEvent::typeId() const
{
    return channelTypeId();
}

QString HLConfigChannelKaEvent::defaultName() const
{
    // The bare number, not shifted by one as relay output names are: event 0 is named "0".
    return QString::number(number());
}
