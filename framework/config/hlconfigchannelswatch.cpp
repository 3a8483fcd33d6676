#include "framework/config/hlconfigchannelswatch.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelsref.h"

HLConfigChannelsWatch::HLConfigChannelsWatch(HLConfigChannelsRef *ref)
    : QObject(ref)
{
    connect(ref, &HLConfigChannelsRef::channelsAppend, this,
            &HLConfigChannelsWatch::onChannelsAppend);
    connect(ref, &HLConfigChannelsRef::channelsRemoved, this,
            &HLConfigChannelsWatch::onChannelsRemoved);
    for (HLConfigChannel *ch : ref->channels())
        watch(ch);
}

HLConfigChannelsWatch::~HLConfigChannelsWatch() = default;

void HLConfigChannelsWatch::watch(HLConfigChannel *ch)
{
    if (!ch || m_watched.contains(ch))
        return;
    m_watched.insert(ch);
    connect(ch, &HLStoredObject::modified, this, &HLConfigChannelsWatch::onChannelModified,
            Qt::QueuedConnection);
}

void HLConfigChannelsWatch::onChannelsAppend(QList<HLConfigChannel *> chs)
{
    for (HLConfigChannel *ch : chs)
        watch(ch);
}

void HLConfigChannelsWatch::onChannelsRemoved(QList<HLConfigChannel *> chs)
{
    for (HLConfigChannel *ch : chs) {
        if (m_watched.remove(ch))
            disconnect(ch, &HLStoredObject::modified, this,
                       &HLConfigChannelsWatch::onChannelModified);
    }
}

void HLConfigChannelsWatch::onChannelModified()
{
    // Found by address first: the sender may be gone since it was queued.
    const QObject *from = sender();
    if (!from || !m_watched.contains(from))
        return;
    emit channelModified(static_cast<HLConfigChannel *>(const_cast<QObject *>(from)));
}
