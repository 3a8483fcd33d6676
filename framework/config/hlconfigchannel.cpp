/*
 * Gives a configuration channel its names and its stored key, and walks the channels it is
 * computed from. Subclasses supply the default name, source name, direction and ids. The base
 * builds name(), displayName() and fullName() from these and from an optional custom name, which
 * wins whenever it is non-empty. The key is made lazily by configKey() and cached in a mutable
 * member, so a const call may fill it. Load and save both go through that call.
 */
#include "framework/config/hlconfigchannel.h"

#include "framework/config/hlconfigchanneldirections.h"
#include "framework/config/hlconfigchannelssource.h"
#include "framework/config/hlconfigkeys.h"

#include <QSet>

namespace {

const QLatin1String keyConfigKey = HLConfigKeys::configKey();
const QLatin1String keyCustomName = HLConfigKeys::customName();

// Depth first; each channel is put into seen before recursing, so a path back to a visited channel
// stops instead of looping, and a source shared by two branches is listed once, where it is first
// met.
void collectSources(const HLConfigChannel *ch, QList<HLConfigChannel *> &out,
                    QSet<const HLConfigChannel *> &seen)
{
    for (HLConfigChannel *src : ch->sourceChannels()) {
        if (!src || seen.contains(src))
            continue;
        seen.insert(src);
        out.append(src);
        collectSources(src, out, seen);
    }
}

} // namespace

HLConfigChannel::HLConfigChannel(HLConfigChannelsSource *source, QObject *parent)
    : HLConfigObject(source->config(), parent)
    , m_source(source)
{ }

HLConfigChannel::~HLConfigChannel() = default;

QString HLConfigChannel::customName() const
{
    return m_customName;
}

void HLConfigChannel::setCustomName(const QString &name)
{
    if (name == m_customName)
        return;
    m_customName = name;
    // Only a real change marks the object modified and announces the new display name.
    setModified();
    emit displayNameChanged();
}

QString HLConfigChannel::name() const
{
    const QString custom = customName();
    return custom.isEmpty() ? qualifiedName() : custom;
}

QString HLConfigChannel::displayName() const
{
    const QString custom = customName();
    return custom.isEmpty() ? defaultName() : custom;
}

QString HLConfigChannel::qualifiedName() const
{
    // For example, a source shown as "Dev1" and the default name "Channel 3" give "Dev1. Channel
    // 3".
    return m_source->displayText() + QStringLiteral(". ") + defaultName();
}

QString HLConfigChannel::fullName() const
{
    const QString custom = customName();
    if (custom.isEmpty())
        return sourceName();
    return custom + QStringLiteral(" || ") + sourceName();
}

bool HLConfigChannel::isAvailable() const
{
    return true;
}

bool HLConfigChannel::isInput() const
{
    return &direction() == &HLConfigChannelDirections::input();
}

QList<HLConfigChannel *> HLConfigChannel::sourceChannels() const
{
    return {};
}

QStringList HLConfigChannel::scopeKeys() const
{
    return {};
}

QString HLConfigChannel::makeConfigKey() const
{
    // For example, source id "7" and channel id "2" give "ch_7_chinst_2".
    return QStringLiteral("%1_%2_chinst_%3")
            .arg(QStringLiteral("ch"), m_source->sourceId(), sourceChannelId());
}

QString HLConfigChannel::configKey() const
{
    // While the source has no valid id this returns an empty string and caches nothing, so a later
    // call tries again.
    if (m_configKey.isEmpty() && m_source->hasValidId())
        m_configKey = makeUniqueConfigKey();
    return m_configKey;
}

QString HLConfigChannel::makeUniqueConfigKey() const
{
    const QString base = makeConfigKey();
    const QList<HLConfigChannel *> &siblings = m_source->channels();
    // A channel before this one that would make the same key takes it first,
    // so the keys follow the source's order, not the order they were asked
    // in, and come out the same in every session.
    const int own = siblings.indexOf(const_cast<HLConfigChannel *>(this));
    const int before = own < 0 ? siblings.size() : own;
    for (int i = 0; i < before; ++i) {
        const HLConfigChannel *ch = siblings.at(i);
        // Each earlier sibling with the same base and no key yet is made to claim its key now;
        // that call only visits channels before it, so the recursion ends.
        if (ch->m_configKey.isEmpty() && ch->makeConfigKey() == base)
            ch->configKey();
    }
    const auto taken = [&siblings, this](const QString &key) {
        for (const HLConfigChannel *ch : siblings) {
            if (ch != this && ch->m_configKey == key)
                return true;
        }
        return false;
    };
    // The first holder keeps the plain key (the form stored files name);
    // each further one gets the first free of "_2", "_3", ...
    QString key = base;
    // With base "ch_7_chinst_2" held by one earlier sibling, n=2 gives "ch_7_chinst_2_2". The
    // bound allows one more candidate than there can be other holders, so a free key is always
    // reached.
    for (int n = 2; n <= siblings.size() + 1 && taken(key); ++n)
        key = base + QLatin1Char('_') + QString::number(n);
    return key;
}

QList<HLConfigChannel *> HLConfigChannel::allSourceChannels() const
{
    QList<HLConfigChannel *> out;
    // Seeding seen with this keeps the channel out of its own list even when a cycle leads back to
    // it.
    QSet<const HLConfigChannel *> seen{this};
    collectSources(this, out, seen);
    return out;
}

void HLConfigChannel::notifyEnableStateChanged()
{
    // Sends true only when the channel is both available and enabled.
    emit enableStateChanged(isAvailable() && isEnabled());
}

void HLConfigChannel::configLoad(const QJsonObject &obj, TkError &)
{
    m_configKey = obj.value(keyConfigKey).toString();
    // An absent or empty key is made again from the current ids.
    configKey();
    m_customName = obj.value(keyCustomName).toString();
}

void HLConfigChannel::configSave(QJsonObject &obj)
{
    // Saving goes through configKey(), so a channel never asked for its key still writes one once
    // its source's id is valid; before that the saved key is empty.
    obj.insert(keyConfigKey, configKey());
    obj.insert(keyCustomName, customName());
}
