#pragma once

#include "framework/config/hlconfigchannelka.h"

class HLConfigChannelKaDataDescr;
class HLConfigChannelKaEventsCtl;

namespace TkMeas {
class KaEventConfig;
} // namespace TkMeas

// An event of the module, numbered as the event.
class HLConfigChannelKaEvent : public HLConfigChannelKa
{
    Q_OBJECT

public:
    HLConfigChannelKaEvent(HLConfigChannelKaEventsCtl *ctl, TkMeas::KaEventConfig *eventCfg);
    ~HLConfigChannelKaEvent() override;

    HLConfigChannelKaEventsCtl *ctl() const { return m_ctl; }
    TkMeas::KaEventConfig *eventConfig() const;

    const HLConfigChannelDirection &direction() const override;
    HLConfigChannelDataDescr *dataDescr() const override;
    QString typeId() const override;
    // The type id of every channel of this kind.
    static QString channelTypeId();
    QString defaultName() const override;

private:
    HLConfigChannelKaEventsCtl *m_ctl;
    HLConfigChannelKaDataDescr *m_descr;
};
