/*
 * Mirrors the module configuration's event list into the device's channel source. It creates one
 * event channel per event as eventAppend reports it and takes it out again on eventRemoved. The
 * constructor first connects both signals and then adds a channel for each event already listed.
 * It loads and saves nothing.
 */
#include "framework/config/hlconfigchannelkaeventsctl.h"

#include "framework/config/hlconfigchannelkaevent.h"
#include "framework/config/hlconfigchannelssource.h"
#include "framework/config/hlconfigdeviceka.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kaeventconfig.h"
#include "measurement/config/kaeventsconfig.h"

HLConfigChannelKaEventsCtl::HLConfigChannelKaEventsCtl(HLConfigDeviceKa *devKa,
                                                       HLConfigChannelsSource *source)
    : HLConfigObject(devKa->config(), devKa)
    , m_devKa(devKa)
    , m_source(source)
{
    TkMeas::KaEventsConfig *events = devKa->kaConfig()->eventsConfig();
    connect(events, &TkMeas::KaEventsConfig::eventAppend, this,
            &HLConfigChannelKaEventsCtl::addEvent);
    connect(events, &TkMeas::KaEventsConfig::eventRemoved, this,
            &HLConfigChannelKaEventsCtl::removeEvent);
    for (TkMeas::KaEventConfig *event : events->events())
        addEvent(event);
}

HLConfigChannelKaEventsCtl::~HLConfigChannelKaEventsCtl() = default;

void HLConfigChannelKaEventsCtl::addEvent(TkMeas::KaEventConfig *eventCfg)
{
    auto *ch = new HLConfigChannelKaEvent(this, eventCfg);
    // Kept in m_channels, the list that removeEvent searches by event config.
    m_channels.append(ch);
    m_source->addChannel(ch);
}

void HLConfigChannelKaEventsCtl::removeEvent(TkMeas::KaEventConfig *eventCfg)
{
    // An event with no channel in the list is ignored, and the source is left untouched.
    if (HLConfigChannelKaEvent *ch = HLConfigChannelKa::takeChannelOf(m_channels, eventCfg))
        m_source->removeChannel(ch);
}
