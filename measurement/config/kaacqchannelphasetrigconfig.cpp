/*
 * Holds a channel's phase-trigger settings: a threshold with hysteresis, events per revolution,
 * polarity and a publish flag, saved to and loaded from JSON. Its publish state combines the
 * channel's kind-0 state with its own flag, and it re-emits the exchange configuration's
 * publish-state signal as its own.
 */
#include "measurement/config/kaacqchannelphasetrigconfig.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaacqchannelphasetrigpolarity.h"
#include "measurement/config/kaacqsensorconfig.h"
#include "measurement/config/kaacqsensorcontype.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kaexchconfig.h"
#include "measurement/config/kanamedvalue.h"
#include "measurement/core/stdconfigkeys.h"

#include <algorithm>

namespace TkMeas {

namespace {
const QString eventsPerRevKey = QStringLiteral("EventsPerRev");
const QString pubEnKey = QStringLiteral("PubEn");
} // namespace

KaAcqChannelPhaseTrigConfig::KaAcqChannelPhaseTrigConfig(KaAcqChannelConfig *channel)
    : KaConfigItem(channel->moduleTypeInfo(), channel)
    , m_channel(channel)
    , m_threshold(this)
    , m_polarity(&KaAcqChannelPhaseTrigPolarities::projection())
{
    // With no sensor, or a connection type without negative supply, the threshold starts at 12; a
    // negative-supply connection gives -12, with hysteresis 1 either way.
    const KaAcqSensorConType *conType
            = channel->sensor() ? channel->sensor()->defaultConType() : nullptr;
    m_threshold.setHystValue(1);
    m_threshold.setValue(conType && conType->isNegSupply() ? -12 : 12);
    connectParts();
}

KaAcqChannelPhaseTrigConfig::KaAcqChannelPhaseTrigConfig(KaAcqChannelConfig *channel,
                                                         const KaAcqChannelPhaseTrigConfig &other)
    : KaConfigItem(channel->moduleTypeInfo(), channel)
    , m_channel(channel)
    , m_threshold(other.m_threshold, this)
    , m_eventsPerRev(other.m_eventsPerRev)
    , m_polarity(other.m_polarity)
    , m_pubEnabled(other.m_pubEnabled)
{
    connectParts();
}

void KaAcqChannelPhaseTrigConfig::connectParts()
{
    addSubItem(&m_threshold);
    connect(m_channel->rootConfig()->exchConfig(), &KaExchConfig::pubEnableStateChanged, this,
            &KaAcqChannelPhaseTrigConfig::pubEnableStateChanged);
}

bool KaAcqChannelPhaseTrigConfig::isPubEnabled() const
{
    // The qualified call reaches KaChannelConfig's version directly, not the channel's override.
    return m_channel->KaChannelConfig::isPubEnabled(0) && m_pubEnabled;
}

void KaAcqChannelPhaseTrigConfig::setEventsPerRev(int count)
{
    // Counts below 1 are raised to 1, e.g. 0 becomes 1.
    changeField(m_eventsPerRev, std::max(1, count));
}

void KaAcqChannelPhaseTrigConfig::setPubEnabled(bool enabled)
{
    // Emits only on a real change.
    if (enabled == m_pubEnabled)
        return;
    m_pubEnabled = enabled;
    emit pubEnableStateChanged();
}

void KaAcqChannelPhaseTrigConfig::protSave(QJsonObject &json) const
{
    saveSubItem(json, &m_threshold, StdConfigKeys::threshold());
    json.insert(eventsPerRevKey, m_eventsPerRev);
    json.insert(StdConfigKeys::polarity(), m_polarity->id());
    json.insert(pubEnKey, m_pubEnabled);
}

void KaAcqChannelPhaseTrigConfig::protLoad(const QJsonObject &json)
{
    loadSubItem(json, &m_threshold, StdConfigKeys::threshold());
    // A missing key reads as 1, and 0 or negative values are raised to 1; loading sets fields
    // directly without change signals.
    m_eventsPerRev = std::max(1, json.value(eventsPerRevKey).toInt(1));
    // An unknown or missing polarity id falls back to projection.
    m_polarity = findEnumValue(KaAcqChannelPhaseTrigPolarities::all(),
                               json.value(StdConfigKeys::polarity()).toString(),
                               &KaAcqChannelPhaseTrigPolarities::projection());
    m_pubEnabled = json.value(pubEnKey).toBool(false);
}

} // namespace TkMeas
