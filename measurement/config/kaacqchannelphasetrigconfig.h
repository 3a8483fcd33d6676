#pragma once

#include "measurement/config/kaconfighystval.h"
#include "measurement/config/kaconfigitem.h"

namespace TkMeas {

class KaAcqChannelConfig;
class KaAcqChannelPhaseTrigPolarity;

// The phase-trigger part of a channel: trigger level, events per revolution,
// polarity, and whether the trigger signal is published.
class KaAcqChannelPhaseTrigConfig : public KaConfigItem
{
    Q_OBJECT
public:
    explicit KaAcqChannelPhaseTrigConfig(KaAcqChannelConfig *channel);
    KaAcqChannelPhaseTrigConfig(KaAcqChannelConfig *channel,
                                const KaAcqChannelPhaseTrigConfig &other);

    KaAcqChannelConfig *channel() const { return m_channel; }
    KaConfigHystVal *threshold() { return &m_threshold; }
    const KaConfigHystVal *threshold() const { return &m_threshold; }
    int eventsPerRev() const { return m_eventsPerRev; }
    const KaAcqChannelPhaseTrigPolarity *polarity() const { return m_polarity; }
    bool pubEnabled() const { return m_pubEnabled; }
    // Published only while the module publishes its data too.
    bool isPubEnabled() const;

    // Below 1 counts as 1: a trigger fires at least once per revolution.
    void setEventsPerRev(int count);
    void setPolarity(const KaAcqChannelPhaseTrigPolarity *polarity)
    {
        changeField(m_polarity, polarity);
    }
    // Announced by pubEnableStateChanged() alone.
    void setPubEnabled(bool enabled);

signals:
    void pubEnableStateChanged();

protected:
    void protSave(QJsonObject &json) const override;
    void protLoad(const QJsonObject &json) override;

private:
    void connectParts();

    KaAcqChannelConfig *m_channel;
    KaConfigHystVal m_threshold;
    int m_eventsPerRev = 1;
    const KaAcqChannelPhaseTrigPolarity *m_polarity;
    bool m_pubEnabled = false;
};

} // namespace TkMeas
