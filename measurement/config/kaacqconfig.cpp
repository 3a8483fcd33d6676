#include "measurement/config/kaacqconfig.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kaitemlist.h"
#include "measurement/core/stdconfigkeys.h"
#include "measurement/module/kamoduletypeinfo.h"

namespace TkMeas {

KaAcqConfig::KaAcqConfig(KaConfig *root)
    : KaConfigItem(root)
    , m_root(root)
{ }

KaAcqConfig::KaAcqConfig(KaConfig *root, const KaAcqConfig &other)
    : KaConfigItem(root->moduleTypeInfo(), root)
    , m_root(root)
    , m_channelsCount(other.m_channelsCount)
    , m_adcFreq(other.m_adcFreq)
{
    for (const KaAcqChannelConfig *channel : other.m_channels) {
        auto *copy = new KaAcqChannelConfig(this, *channel);
        addSubItem(copy);
        m_channels.append(copy);
    }
}

KaAcqChannelConfig *KaAcqConfig::appendChannel()
{
    auto *channel = new KaAcqChannelConfig(this, m_channels.size());
    adoptSubItem(channel);
    m_channels.append(channel);
    return channel;
}

KaMeasConfig *KaAcqConfig::channelMeas(int ch, int measNum) const
{
    if (ch < 0 || ch >= m_channelsCount || ch >= m_channels.size())
        return nullptr;
    return m_channels.at(ch)->measByNumber(measNum);
}

void KaAcqConfig::clearChannels()
{
    deleteItems(this, m_channels);
}

void KaAcqConfig::protUpdateModuleType(const KaModuleTypeInfo *info)
{
    m_adcFreq = info->adcFreq();
    m_channelsCount = info->acqChannelsCount();
    while (m_channels.size() < m_channelsCount)
        appendChannel();
}

void KaAcqConfig::protSave(QJsonObject &json) const
{
    json.insert(StdConfigKeys::channels(), saveItems(m_channels));
}

void KaAcqConfig::protLoad(const QJsonObject &json)
{
    // The list already holds every channel the module type has: a document
    // never creates more.
    loadItems(json.value(StdConfigKeys::channels()).toArray(), m_channels);
}

} // namespace TkMeas
