/*
 * Gives the shared behaviour of channel references. Membership, key lookup and position are
 * answered by walking channels(), and the type key comes from the plugin. The watch is made on
 * first request. Saving writes the type key before the derived part.
 */
#include "framework/config/hlconfigchannelsref.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelsrefplugin.h"
#include "framework/config/hlconfigchannelswatch.h"
#include "framework/config/hlconfigkeys.h"

namespace {

const QLatin1String keyTypeKey = HLConfigKeys::typeKey();

} // namespace

HLConfigChannelsRef::HLConfigChannelsRef(HLConfig *cfg, QObject *parent)
    : HLConfigObject(cfg, parent)
{ }

HLConfigChannelsRef::~HLConfigChannelsRef() = default;

bool HLConfigChannelsRef::isFiltered() const
{
    // Filtered by default; the reference over a whole source overrides this to false.
    return true;
}

bool HLConfigChannelsRef::contains(HLConfigChannel *ch) const
{
    return channels().contains(ch);
}

HLConfigChannel *HLConfigChannelsRef::findByKey(const QString &key) const
{
    for (HLConfigChannel *ch : channels()) {
        if (ch->configKey() == key)
            return ch;
    }
    return nullptr;
}

int HLConfigChannelsRef::indexOf(HLConfigChannel *ch) const
{
    return channels().indexOf(ch);
}

bool HLConfigChannelsRef::channelOrder(const HLConfigChannel *, qint64 *) const
{
    // No order is known by default, which matches knowsChannelOrder() returning false, so callers
    // fall back to walking channels().
    return false;
}

QString HLConfigChannelsRef::typeKey() const
{
    const HLConfigChannelsRefPlugin *kind = plugin();
    return kind ? kind->typeKey() : QString();
}

HLConfigChannelsWatch *HLConfigChannelsRef::channelsWatch()
{
    // Made once and parented to this reference, so every dynamic list built over it shares this
    // one watch.
    if (!m_watch)
        m_watch = new HLConfigChannelsWatch(this);
    return m_watch;
}

void HLConfigChannelsRef::configLoad(const QJsonObject &obj, TkError &err)
{
    refLoad(obj, err);
}

void HLConfigChannelsRef::configSave(QJsonObject &obj)
{
    // The type key is written first, and refSave() then adds the derived reference's own entries
    // to the same object.
    obj.insert(keyTypeKey, typeKey());
    refSave(obj);
}
