/*
 * Saves each leaving channel's JSON under its configuration key and loads that JSON back into any
 * arriving channel with the same key. It also keeps the list of channels that are present. A later
 * removal under the same key overwrites the entry, and the code shown here never removes an entry.
 */
#include "framework/config/hlconfigchannelscachedconfig.h"

#include "framework/config/hlconfigchannel.h"

HLConfigChannelsCachedConfig::HLConfigChannelsCachedConfig(HLConfig *config, QObject *parent)
    : HLConfigObject(config, parent)
{ }

HLConfigChannelsCachedConfig::~HLConfigChannelsCachedConfig() = default;

void HLConfigChannelsCachedConfig::onChannelsRemoved(QList<HLConfigChannel *> chs)
{
    for (HLConfigChannel *ch : chs) {
        const QString key = ch->configKey();
        // A channel without a key yet has nothing that could find it again.
        if (!key.isEmpty()) {
            QJsonObject json;
            // Saved at removal time, so the cache holds the channel's settings as they were when
            // it left.
            ch->saveTo(json);
            m_cache.insert(key, json);
        }
        m_channels.removeOne(ch);
    }
}

void HLConfigChannelsCachedConfig::onChannelsAppend(QList<HLConfigChannel *> chs)
{
    for (HLConfigChannel *ch : chs) {
        const auto it = m_cache.constFind(ch->configKey());
        if (it != m_cache.constEnd()) {
            TkError err;
            // The load's error goes into a local and is not passed on.
            ch->loadFrom(*it, err);
        }
        // Repeated arrivals of the same channel do not duplicate it in the list.
        if (!m_channels.contains(ch))
            m_channels.append(ch);
    }
}
