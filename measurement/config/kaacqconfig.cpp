/*
 * Keeps the list of acquisition channel configs under the root config. Channels are appended when
 * a module type is applied or when loading needs more, and are removed only by clearChannels. The
 * count from the module type limits which channels channelMeas exposes.
 */
#include "measurement/config/kaacqconfig.h"

#include "measurement/config/kaacqchannelconfig.h"
#include "measurement/config/kaconfig.h"
#include "measurement/config/kaitemlist.h"
#include "measurement/core/stdconfigkeys.h"
#include "measurement/module/kamodulehwinfo.h"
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
{
    // The ADC frequency is the module type's: a copy takes it when it is
    // given its module, like any new tree.
    for (const KaAcqChannelConfig *channel : other.m_channels) {
        auto *copy = new KaAcqChannelConfig(this, *channel);
        addSubItem(copy);
        m_channels.append(copy);
    }
}

KaAcqChannelConfig *KaAcqConfig::appendChannel()
{
    // The current list size becomes the new channel's index, so channels are numbered 0, 1, 2 and
    // on in list order.
    auto *channel = new KaAcqChannelConfig(this, m_channels.size());
    adoptSubItem(channel);
    m_channels.append(channel);
    return channel;
}

KaMeasConfig *KaAcqConfig::channelMeas(int ch, int measNum) const
{
    // Both bounds are checked because the list can be longer than the module type's count: with 8
    // channels and a count of 4, ch 5 gives null.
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
    // Only grows: applying a 4-channel type to 8 channels keeps all 8, and going from 4 channels
    // to an 8-channel type appends channels 4 to 7.
    while (m_channels.size() < m_channelsCount)
        appendChannel();
}

void KaAcqConfig::protSave(QJsonObject &json) const
{
    json.insert(StdConfigKeys::channels(), saveItems(m_channels));
}

void KaAcqConfig::protLoad(const QJsonObject &json)
{
    // Channels the list lacks are created (the tree may not know its module
    // yet), up to the most a module has.
    const QJsonArray array = json.value(StdConfigKeys::channels()).toArray();
    const int most = KaModuleHwInfo::maxAcqChannelsCount();
    // A positive result means entries past most were skipped; with most 16 and 20 entries, the
    // report names channels 17 to 20.
    if (loadItems(array, m_channels, most, [this] { appendChannel(); }) > 0) {
        m_root->reportLoadDropped(tr("Acquisition channels %1 to %2 of the document were not "
                                     "loaded: a module has at most %3")
                                          .arg(most + 1)
                                          .arg(array.size())
                                          .arg(most));
    }
}

} // namespace TkMeas
