#include "framework/config/hlconfigchannelswatch.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelsref.h"
#include "framework/config/hlconfigchannelsrefdynamiclist.h"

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
    auto *ch = static_cast<HLConfigChannel *>(const_cast<QObject *>(from));
    emit channelModified(ch);
    if (!m_watched.contains(from))
        return;
    const auto typed = m_byType.find(ch->typeId());
    if (typed != m_byType.end())
        deliver(*typed, ch);
    deliver(m_anyType, ch);
}

void HLConfigChannelsWatch::addList(HLConfigChannelsRefDynamicList *list,
                                    const QStringList &typeIds)
{
    if (typeIds.isEmpty()) {
        m_anyType.append(list);
        return;
    }
    for (const QString &id : typeIds)
        m_byType[id].append(list);
}

void HLConfigChannelsWatch::deliver(Lists &lists, HLConfigChannel *ch)
{
    // A copy: a list's reaction may add lists, or end some.
    const Lists now = lists;
    bool gone = false;
    for (const QPointer<HLConfigChannelsRefDynamicList> &list : now) {
        if (!list) {
            gone = true;
            continue;
        }
        if (!m_watched.contains(ch))
            return;
        list->checkChannelCfgChanged(ch);
    }
    if (gone)
        lists.removeAll(nullptr);
}
