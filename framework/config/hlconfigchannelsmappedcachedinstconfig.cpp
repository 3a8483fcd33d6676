/*
 * Keeps the mapped configurations of an input's channels in step with the channels its reference
 * lists. Appends, removals and moves from the followed reference drive the three channel slots. A
 * removal saves the channel's configurations as JSON under its config key, and an append restores
 * them or creates a fresh one. Every configuration enters through addMappedConfig, which places it
 * by the input's channel order and takes ownership. createMappedConfig and maxInstances, supplied
 * by a subclass, decide what is made and the limit per channel.
 */
#include "framework/config/hlconfigchannelsmappedcachedinstconfig.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelmapped.h"
#include "framework/config/hlconfigchannelsref.h"
#include "framework/config/hlconfiginput.h"

HLConfigChannelsMappedCachedInstConfig::HLConfigChannelsMappedCachedInstConfig(HLConfig *config,
                                                                               HLConfigInput *input,
                                                                               QObject *parent)
    : HLConfigObject(config, parent)
    , m_input(input)
{
    if (!input)
        return;
    connect(input, &HLConfigInput::channelsRefChanged, this,
            &HLConfigChannelsMappedCachedInstConfig::onChannelsRefChanged);
    connect(input, &QObject::destroyed, this,
            &HLConfigChannelsMappedCachedInstConfig::onInputDestroyed);
    // Only connects: the channels the reference already lists are not replayed as appends, so no
    // configurations are created for them here.
    follow(input->channelsRef());
}

HLConfigChannelsMappedCachedInstConfig::~HLConfigChannelsMappedCachedInstConfig() = default;

void HLConfigChannelsMappedCachedInstConfig::follow(HLConfigChannelsRef *ref)
{
    m_ref = ref;
    if (!ref)
        return;
    connect(ref, &HLConfigChannelsRef::channelsAppend, this,
            &HLConfigChannelsMappedCachedInstConfig::onChannelsAppend);
    connect(ref, &HLConfigChannelsRef::channelsRemoved, this,
            &HLConfigChannelsMappedCachedInstConfig::onChannelsRemoved);
    connect(ref, &HLConfigChannelsRef::channelsMoved, this,
            &HLConfigChannelsMappedCachedInstConfig::onChannelsMoved);
}

void HLConfigChannelsMappedCachedInstConfig::onInputDestroyed()
{
    // Without its input the keeper has no channels: their configurations go
    // to the cache as for channels that left, and nothing new is made.
    if (m_ref)
        disconnect(m_ref, nullptr, this, nullptr);
    m_ref = nullptr;
    // Each pass takes the key of the first remaining configuration and caches every configuration
    // with that key together, so the loop ends once all keys are drained. For example, keys a,b,a:
    // the first pass caches both a entries, the second caches b.
    while (!m_mappedConfigs.isEmpty()) {
        const QString key = m_mappedConfigs.first()->mappedPtr().channelKey();
        QList<HLConfigChannelMapped *> own;
        for (HLConfigChannelMapped *m : qAsConst(m_mappedConfigs)) {
            if (m->mappedPtr().channelKey() == key)
                own.append(m);
        }
        cacheAndDrop(key, own);
    }
}

void HLConfigChannelsMappedCachedInstConfig::cacheAndDrop(const QString &key,
                                                          const QList<HLConfigChannelMapped *> &own)
{
    QList<QJsonObject> saved;
    for (HLConfigChannelMapped *m : own) {
        QJsonObject json;
        m->saveTo(json);
        saved.append(json);
        m_mappedConfigs.removeOne(m);
        disconnect(m, nullptr, this, nullptr);
        // Announced before the delete, while the object is still alive.
        emit channelMappedConfigRemoved(m);
        delete m;
    }
    // insert replaces any earlier entry under this key, so only the latest set is kept.
    m_cache.insert(key, saved);
}

void HLConfigChannelsMappedCachedInstConfig::onChannelsRefChanged(HLConfigChannelsRef *ref,
                                                                  HLConfigChannelsRef *oldRef)
{
    // The old reference's channels count as removed, so their configurations are cached first and
    // can be restored by key when the new reference's channels are appended.
    if (oldRef) {
        disconnect(oldRef, nullptr, this, nullptr);
        onChannelsRemoved(oldRef->channels());
    }
    follow(ref);
    if (ref)
        onChannelsAppend(ref->channels());
}

QList<HLConfigChannelMapped *>
HLConfigChannelsMappedCachedInstConfig::channelConfigs(const HLConfigChannel *ch) const
{
    QList<HLConfigChannelMapped *> out;
    for (HLConfigChannelMapped *m : m_mappedConfigs) {
        if (m->mappedPtr().matches(ch))
            out.append(m);
    }
    return out;
}

bool HLConfigChannelsMappedCachedInstConfig::canAddConfig(const HLConfigChannel *ch) const
{
    const int max = maxInstances();
    // For example, max 2 with two configurations gives false, and max -1 always allows another.
    return max < 0 || channelConfigs(ch).size() < max;
}

int HLConfigChannelsMappedCachedInstConfig::insertIndex(const QString &key, bool after) const
{
    // Counts the configurations of the channels before the one with key, in the input's order;
    // with after, that channel's own are added. For example, channels x (2 configurations) and y
    // (1): for y, before gives 2 and after gives 3. An unknown key gives the total.
    int sum = 0;
    if (!m_input)
        return sum;
    for (const HLConfigChannel *ch : m_input->channels()) {
        const int own = channelConfigs(ch).size();
        if (ch->configKey() == key)
            return after ? sum + own : sum;
        sum += own;
    }
    return sum;
}

void HLConfigChannelsMappedCachedInstConfig::addMappedConfig(HLConfigChannelMapped *m)
{
    // Placed after the existing configurations of its own channel; qBound keeps the index inside
    // the list whatever the sum.
    const int idx
            = qBound(0, insertIndex(m->mappedPtr().channelKey(), true), m_mappedConfigs.size());
    // Owned by the keeper, whoever parented it.
    m->setParent(this);
    m_mappedConfigs.insert(idx, m);
    emit channelMappedConfigAppend(m);
    connect(m, &HLStoredObject::modified, this,
            &HLConfigChannelsMappedCachedInstConfig::onChannelConfigChanged);
    // One deleted by someone else leaves the list, not a dangling entry.
    // Compared by address only: at that point it is a mere QObject.
    connect(m, &QObject::destroyed, this, [this, m]() { m_mappedConfigs.removeOne(m); });
}

int HLConfigChannelsMappedCachedInstConfig::nextInstanceNum(const HLConfigChannel *ch) const
{
    // One past the highest number in use, not the lowest gap: numbers 0 and 2 give 3.
    int next = 0;
    for (const HLConfigChannelMapped *m : channelConfigs(ch))
        next = qMax(next, m->mappedPtr().instanceNum() + 1);
    return next;
}

HLConfigChannelMapped *HLConfigChannelsMappedCachedInstConfig::addChannelConfig(HLConfigChannel *ch)
{
    if (!ch || !m_input || !canAddConfig(ch))
        return nullptr;
    const HLConfigChannelMappedPtr ptr(m_input, ch, nextInstanceNum(ch));
    HLConfigChannelMapped *m = createMappedConfig(ptr, m_mappedConfigs.size());
    if (m)
        addMappedConfig(m);
    return m;
}

HLConfigChannelMapped *
HLConfigChannelsMappedCachedInstConfig::loadMappedConfig(const QJsonObject &obj, TkError &err,
                                                         const HLConfigChannel *forChannel)
{
    if (!m_input)
        return nullptr;
    const HLConfigChannelMappedPtr ptr(m_input, 0);
    HLConfigChannelMapped *m = createMappedConfig(ptr, m_mappedConfigs.size());
    if (!m)
        return nullptr;
    m->loadFrom(obj, err);
    HLConfigChannel *ch = m->mappedPtr().channel();
    const bool fits = ch && (!forChannel || ch == forChannel);
    // A failed load, a configuration that names no channel or another channel, or one over the
    // limit is deleted before it is ever announced.
    if (!err.isSuccess() || !fits || !canAddConfig(ch)) {
        delete m;
        return nullptr;
    }
    const int num = m->mappedPtr().instanceNum();
    // A clashing number is replaced by one past the highest, so instance numbers stay distinct
    // within a channel.
    for (const HLConfigChannelMapped *other : channelConfigs(ch)) {
        if (other->mappedPtr().instanceNum() == num) {
            m->mappedPtr().setInstanceNum(nextInstanceNum(ch));
            break;
        }
    }
    addMappedConfig(m);
    return m;
}

void HLConfigChannelsMappedCachedInstConfig::onChannelsAppend(QList<HLConfigChannel *> chs)
{
    for (HLConfigChannel *ch : chs) {
        // A channel that already has configurations is left as it is, so repeated appends do not
        // duplicate them.
        if (!channelConfigs(ch).isEmpty())
            continue;
        const auto it = m_cache.constFind(ch->configKey());
        if (it == m_cache.constEnd()) {
            addChannelConfig(ch);
            continue;
        }
        const QList<QJsonObject> saved = *it;
        // Each saved configuration is reloaded for this channel. One that fails is dropped without
        // notice, and the cache entry stays in place.
        for (const QJsonObject &obj : saved) {
            TkError err;
            loadMappedConfig(obj, err, ch);
        }
    }
}

void HLConfigChannelsMappedCachedInstConfig::onChannelsRemoved(QList<HLConfigChannel *> chs)
{
    for (HLConfigChannel *ch : chs) {
        const QList<HLConfigChannelMapped *> own = channelConfigs(ch);
        // Only channels that have configurations write a cache entry, so an earlier cached set is
        // not replaced by an empty one.
        if (!own.isEmpty())
            cacheAndDrop(ch->configKey(), own);
    }
}

void HLConfigChannelsMappedCachedInstConfig::onChannelsMoved(QList<HLConfigChannel *> chs)
{
    QList<HLConfigChannelMapped *> moved;
    // m_mappedConfigs keeps its own order; only the signal reports the configurations of the moved
    // channels, in the order of chs.
    for (const HLConfigChannel *ch : chs)
        moved.append(channelConfigs(ch));
    emit channelMappedConfigsMoved(moved);
}

void HLConfigChannelsMappedCachedInstConfig::onChannelConfigChanged()
{
    auto *m = qobject_cast<HLConfigChannelMapped *>(sender());
    // Ignores a sender that is not a mapped configuration or is no longer in the list.
    if (!m || !m_mappedConfigs.contains(m))
        return;
    emit channelMappedConfigChanged(m);
    setModified();
}
