/*
 * Holds a module's relay outputs in two lists, high-power and low-power, chosen by comparing the
 * type pointer with KaDoutChannelTypes::relayHP(). A module type change grows each list to its
 * count, and save writes each list under its own key. Load grows each list as its array needs, up
 * to that type's hardware maximum, and reports any dropped tail to the root.
 */
#include "measurement/config/kadoutconfig.h"

#include "measurement/config/kaconfig.h"
#include "measurement/config/kadoutchannelconfig.h"
#include "measurement/config/kadoutchanneltype.h"
#include "measurement/config/kaitemlist.h"
#include "measurement/module/kamodulehwinfo.h"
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
    // Any type other than relayHP, a null pointer included, selects the low-power side; channels()
    // and list() choose the same way.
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
    // QList::value returns nullptr for an index outside the list, a negative one included.
    return channels(type).value(index, nullptr);
}

// Deletes both relay lists through deleteItems; the counts are left as they were.
void KaDoutConfig::clear()
{
    deleteItems(this, m_hpChannels);
    deleteItems(this, m_lpChannels);
}

void KaDoutConfig::grow(const KaDoutChannelType *type, int count)
{
    QList<KaDoutChannelConfig *> &channels = list(type);
    while (channels.size() < count) {
        // The new relay's number is its position in its own list.
        channels.append(new KaDoutChannelConfig(this, type, channels.size()));
        adoptSubItem(channels.last());
    }
}

void KaDoutConfig::protUpdateModuleType(const KaModuleTypeInfo *info)
{
    // The high-power list grows first. The counts may fall below the list sizes, since the lists
    // never shrink.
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
    // Relays the lists lack are created (the tree may not know its module
    // yet), up to the most a module has.
    for (const KaDoutChannelType *type :
         {&KaDoutChannelTypes::relayHP(), &KaDoutChannelTypes::relayLP()}) {
        const bool hp = type == &KaDoutChannelTypes::relayHP();
        const QJsonArray array = json.value(hp ? hpKey : lpKey).toArray();
        const int most = hp ? KaModuleHwInfo::maxDoutHpCount() : KaModuleHwInfo::maxDoutLpCount();
        const QList<KaDoutChannelConfig *> &relays = channels(type);
        // relays refers to the member list itself, so the callback sees its size grow after each
        // call and adds exactly one relay each time.
        if (loadItems(array, relays, most, [this, type, &relays] { grow(type, relays.size() + 1); })
            == 0)
            continue;
        const QString text = hp ? tr("High-power relays %1 to %2 of the document were not loaded: "
                                     "a module has at most %3")
                                : tr("Low-power relays %1 to %2 of the document were not loaded: "
                                     "a module has at most %3");
        // Example: with a maximum of 4 high-power relays and 6 in the array, the report names
        // relays 5 to 6.
        m_root->reportLoadDropped(text.arg(most + 1).arg(array.size()).arg(most));
    }
}

} // namespace TkMeas
