#include "measurement/config/kadinconfig.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kadinchannelconfig.h"
#include "measurement/config/kaitemlist.h"
#include "measurement/core/stdconfigkeys.h"
#include "measurement/module/kamoduletypeinfo.h"

namespace TkMeas {

KaDinConfig::KaDinConfig(KaConfig *root)
    : KaConfigItem(root->moduleTypeInfo(), root)
    , m_root(root)
{ }

KaDinConfig::KaDinConfig(KaConfig *root, const KaDinConfig &other)
    : KaConfigItem(root->moduleTypeInfo(), root)
    , m_root(root)
    , m_count(other.m_count)
{
    for (const KaDinChannelConfig *channel : other.m_channels) {
        m_channels.append(new KaDinChannelConfig(this, *channel));
        addSubItem(m_channels.last());
    }
}

void KaDinConfig::protUpdateModuleType(const KaModuleTypeInfo *info)
{
    m_count = info->dinCount();
    while (m_channels.size() < m_count) {
        m_channels.append(new KaDinChannelConfig(this, m_channels.size()));
        adoptSubItem(m_channels.last());
    }
}

void KaDinConfig::protSave(QJsonObject &json) const
{
    json.insert(StdConfigKeys::channels(), saveItems(m_channels));
}

void KaDinConfig::protLoad(const QJsonObject &json)
{
    // The list already holds every input the module type has.
    loadItems(json.value(StdConfigKeys::channels()).toArray(), m_channels);
}

} // namespace TkMeas
