/*
 * Holds the discrete input channels of one module. The channel list follows the module type
 * through protUpdateModuleType and is saved as one JSON array. On load, the list grows one input
 * at a time as the array needs, up to the hardware maximum, and any dropped tail is reported to
 * the root.
 */
#include "measurement/config/kadinconfig.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kadinchannelconfig.h"
#include "measurement/config/kaitemlist.h"
#include "measurement/core/stdconfigkeys.h"
#include "measurement/module/kamodulehwinfo.h"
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

void KaDinConfig::grow(int count)
{
    // Each new input gets the current size as its number, so numbers match list positions. With 2
    // inputs and a count of 4, inputs 2 and 3 are added.
    while (m_channels.size() < count) {
        m_channels.append(new KaDinChannelConfig(this, m_channels.size()));
        adoptSubItem(m_channels.last());
    }
}

void KaDinConfig::protUpdateModuleType(const KaModuleTypeInfo *info)
{
    // m_count can be lower than the list size, since grow never removes inputs.
    m_count = info->dinCount();
    grow(m_count);
}

void KaDinConfig::protSave(QJsonObject &json) const
{
    json.insert(StdConfigKeys::channels(), saveItems(m_channels));
}

void KaDinConfig::protLoad(const QJsonObject &json)
{
    // Inputs the list lacks are created (the tree may not know its module
    // yet), up to the most a module has.
    const QJsonArray array = json.value(StdConfigKeys::channels()).toArray();
    const int most = KaModuleHwInfo::maxDinCount();
    if (loadItems(array, m_channels, most, [this] { grow(m_channels.size() + 1); }) > 0) {
        m_root->reportLoadDropped(tr("Discrete inputs %1 to %2 of the document were not loaded: "
                                     "a module has at most %3")
                                          .arg(most + 1)
                                          .arg(array.size())
                                          .arg(most));
    }
}

} // namespace TkMeas
