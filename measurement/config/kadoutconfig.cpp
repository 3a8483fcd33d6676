#include "measurement/config/kadoutconfig.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kadoutchannelconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kaitemlist.h"
#include "measurement/module/kamoduletypeinfo.h"

namespace TkMeas {

namespace {
const QString hpKey = QStringLiteral("hp");
const QString lpKey = QStringLiteral("lp");
} // namespace

KaDoutConfig::KaDoutConfig(KaConfig *root)
    : KaConfigItem(root->moduleTypeInfo(), root)
    , m_root(root)
{ }

KaDoutConfig::KaDoutConfig(KaConfig *root, const KaDoutConfig &other)
    : KaConfigItem(root->moduleTypeInfo(), root)
    , m_root(root)
    , m_hpCount(other.m_hpCount)
    , m_lpCount(other.m_lpCount)
{
    for (const KaDoutChannelConfig *channel : other.m_hpChannels) {
        m_hpChannels.append(new KaDoutChannelConfig(this, *channel));
        addSubItem(m_hpChannels.last());
    }
    for (const KaDoutChannelConfig *channel : other.m_lpChannels) {
        m_lpChannels.append(new KaDoutChannelConfig(this, *channel));
        addSubItem(m_lpChannels.last());
    }
}

int KaDoutConfig::channelsCount(const KaDoutChannelType *type) const
{
    return type == &KaDoutChannelTypes::relayHP() ? m_hpCount : m_lpCount;
}

const QList<KaDoutChannelConfig *> &KaDoutConfig::channels(const KaDoutChannelType *type) const
{
    return type == &KaDoutChannelTypes::relayHP() ? m_hpChannels : m_lpChannels;
}

QList<KaDoutChannelConfig *> &KaDoutConfig::list(const KaDoutChannelType *type)
{
    return type == &KaDoutChannelTypes::relayHP() ? m_hpChannels : m_lpChannels;
}

KaDoutChannelConfig *KaDoutConfig::channel(const KaDoutChannelType *type, int index) const
{
    return channels(type).value(index, nullptr);
}

void KaDoutConfig::clear()
{
    deleteItems(this, m_hpChannels);
    deleteItems(this, m_lpChannels);
}

void KaDoutConfig::grow(const KaDoutChannelType *type, int count)
{
    QList<KaDoutChannelConfig *> &channels = list(type);
    while (channels.size() < count) {
        channels.append(new KaDoutChannelConfig(this, type, channels.size()));
        adoptSubItem(channels.last());
    }
}

void KaDoutConfig::protUpdateModuleType(const KaModuleTypeInfo *info)
{
    m_hpCount = info->doutHpCount();
    grow(&KaDoutChannelTypes::relayHP(), m_hpCount);
    m_lpCount = info->doutLpCount();
    grow(&KaDoutChannelTypes::relayLP(), m_lpCount);
}

void KaDoutConfig::protSave(QJsonObject &json) const
{
    for (const KaDoutChannelType *type :
         {&KaDoutChannelTypes::relayHP(), &KaDoutChannelTypes::relayLP()}) {
        json.insert(type == &KaDoutChannelTypes::relayHP() ? hpKey : lpKey,
                    saveItems(channels(type)));
    }
}

void KaDoutConfig::protLoad(const QJsonObject &json)
{
    // The lists already hold every relay the module type has: a document
    // never creates more.
    for (const KaDoutChannelType *type :
         {&KaDoutChannelTypes::relayHP(), &KaDoutChannelTypes::relayLP()}) {
        loadItems(json.value(type == &KaDoutChannelTypes::relayHP() ? hpKey : lpKey).toArray(),
                  channels(type));
    }
}

} // namespace TkMeas
