/*
 * Holds a channel both by pointer and by its configuration key. setChannel, setChannelKey and
 * updateChannel emit channelRemoved for the old channel before any channelAppend for the new one.
 * When tracking, a channel that arrives with the kept key is attached, and removing the attached
 * channel detaches it but keeps the key. The input-based constructor also repeats the lookup
 * whenever the input's reference changes.
 */
#include "framework/config/hlconfigchannelptr.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelsref.h"
#include "framework/config/hlconfiginput.h"
#include "framework/config/hlconfigkeys.h"

namespace {

const QLatin1String keyChKey = HLConfigKeys::chKey();

} // namespace

HLConfigChannelPtr::HLConfigChannelPtr(HLConfigChannelsRef *ref, bool trackChanges)
    : HLConfigObject(ref ? ref->config() : nullptr)
    , m_ref(ref)
    , m_trackChanges(trackChanges)
{
    track(ref);
}

HLConfigChannelPtr::HLConfigChannelPtr(HLConfigInput *input, bool trackChanges)
    : HLConfigObject(input->config())
    , m_ref(input->channelsRef())
    , m_trackChanges(trackChanges)
{
    track(m_ref);
    connect(input, &HLConfigInput::channelsRefChanged, this, &HLConfigChannelPtr::setChannelsRef);
}

HLConfigChannelPtr::~HLConfigChannelPtr() = default;

void HLConfigChannelPtr::track(HLConfigChannelsRef *ref)
{
    // Without tracking the pointer never hears about channels arriving or leaving; only explicit
    // calls update it.
    if (!m_trackChanges || !ref)
        return;
    connect(ref, &HLConfigChannelsRef::channelsAppend, this, &HLConfigChannelPtr::onChannelsAppend);
    connect(ref, &HLConfigChannelsRef::channelsRemoved, this,
            &HLConfigChannelPtr::onChannelsRemoved);
}

QString HLConfigChannelPtr::channelKey() const
{
    // The live channel's key is preferred over the kept copy; an attached channel with an empty
    // key falls back to m_key.
    if (m_channel) {
        const QString key = m_channel->configKey();
        if (!key.isEmpty())
            return key;
    }
    return m_key;
}

void HLConfigChannelPtr::setChannel(HLConfigChannel *ch)
{
    if (ch == m_channel)
        return;
    // channelRemoved fires while m_channel and m_key still hold the old values; channelAppend
    // fires after both are updated.
    HLConfigChannel *old = m_channel;
    if (old)
        emit channelRemoved(old);
    m_key = ch ? ch->configKey() : QString();
    m_channel = ch;
    if (ch)
        emit channelAppend(ch);
}

void HLConfigChannelPtr::detachKeepingKey()
{
    HLConfigChannel *old = m_channel;
    if (!old)
        return;
    // Read through channelKey before m_channel is cleared, so the channel's current key is the one
    // kept.
    m_key = channelKey();
    m_channel = nullptr;
    emit channelRemoved(old);
}

void HLConfigChannelPtr::updateChannel()
{
    const QString key = channelKey();
    // With no key there is nothing to look for, so the pointer is cleared. With a key but no
    // reference, the key is kept for a later reference.
    if (key.isEmpty() || !m_ref) {
        if (key.isEmpty())
            setChannel(nullptr);
        else
            detachKeepingKey();
        return;
    }
    HLConfigChannel *found = m_ref->findByKey(key);
    if (found)
        setChannel(found);
    else
        detachKeepingKey();
}

void HLConfigChannelPtr::setChannelsRef(HLConfigChannelsRef *ref)
{
    // Only a tracking pointer was connected by track, and this cuts every connection from the old
    // reference to this object.
    if (m_ref && m_trackChanges)
        disconnect(m_ref, nullptr, this, nullptr);
    m_ref = ref;
    track(ref);
    updateChannel();
}

void HLConfigChannelPtr::onChannelsAppend(QList<HLConfigChannel *> chs)
{
    // A pointer that is attached, or that has no key, ignores arrivals; otherwise the first
    // arriving channel with the kept key is taken.
    if (m_channel || m_key.isEmpty())
        return;
    for (HLConfigChannel *ch : chs) {
        if (ch->configKey() == m_key) {
            setChannel(ch);
            return;
        }
    }
}

void HLConfigChannelPtr::onChannelsRemoved(QList<HLConfigChannel *> chs)
{
    // m_channel is a QPointer, so its raw pointer is needed for the list lookup.
    if (!m_channel || !chs.contains(m_channel.data()))
        return;
    detachKeepingKey();
}

void HLConfigChannelPtr::setChannelKey(const QString &key)
{
    if (m_channel) {
        HLConfigChannel *old = m_channel;
        // Unlike detachKeepingKey, the old key is dropped here, so listeners of channelRemoved
        // read an empty channelKey().
        m_key.clear();
        m_channel = nullptr;
        emit channelRemoved(old);
    }
    m_key = key;
    updateChannel();
}

void HLConfigChannelPtr::configLoad(const QJsonObject &obj, TkError &)
{
    // A missing "ChKey" loads as an empty key, which leaves the pointer cleared.
    setChannelKey(obj.value(keyChKey).toString());
}

void HLConfigChannelPtr::configSave(QJsonObject &obj)
{
    obj.insert(keyChKey, channelKey());
}
