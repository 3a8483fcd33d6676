#pragma once

#include "framework/config/hlconfigobject.h"

#include <QList>

class HLConfigChannelKaEvent;
class HLConfigChannelsSource;
class HLConfigDeviceKa;

namespace TkMeas {
class KaEventConfig;
} // namespace TkMeas

// Keeps one channel per event of the module configuration in the device's
// channel source, as events are added and removed.
class HLConfigChannelKaEventsCtl : public HLConfigObject
{
    Q_OBJECT

public:
    HLConfigChannelKaEventsCtl(HLConfigDeviceKa *devKa, HLConfigChannelsSource *source);
    ~HLConfigChannelKaEventsCtl() override;

    HLConfigDeviceKa *devKa() const { return m_devKa; }
    const QList<HLConfigChannelKaEvent *> &channels() const { return m_channels; }

protected:
    void configLoad(const QJsonObject &, TkError &) override { }
    void configSave(QJsonObject &) override { }

private slots:
    void addEvent(TkMeas::KaEventConfig *eventCfg);
    void removeEvent(TkMeas::KaEventConfig *eventCfg);

private:
    HLConfigDeviceKa *m_devKa;
    HLConfigChannelsSource *m_source;
    QList<HLConfigChannelKaEvent *> m_channels;
};
