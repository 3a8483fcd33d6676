#include "framework/config/hlconfigchannelsrefdynamiclist.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelsfilterand.h"
#include "framework/config/hlconfigchannelswatch.h"

HLConfigChannelsRefDynamicList::HLConfigChannelsRefDynamicList(
        HLConfigChannelsRef *srcRef, const QList<HLConfigChannelsFilter *> &filters,
        QObject *parent)
    : HLConfigChannelsRef(srcRef->config(), parent)
    , m_srcRef(srcRef)
    , m_filter(new HLConfigChannelsFilterAnd(filters, this))
{
    connect(srcRef, &HLConfigChannelsRef::channelsAppend, this,
            &HLConfigChannelsRefDynamicList::checkAppendChannels);
    connect(srcRef, &HLConfigChannelsRef::channelsRemoved, this,
            &HLConfigChannelsRefDynamicList::checkRemovedChannels);
    connect(srcRef, &HLConfigChannelsRef::channelsMoved, this,
            &HLConfigChannelsRefDynamicList::checkMovedChannels);
    connect(m_filter, &HLConfigChannelsFilter::modified, this,
            &HLConfigChannelsRefDynamicList::refreshChannelsRequest);
    connect(this, &HLConfigChannelsRefDynamicList::refreshChannelsRequested, this,
            &HLConfigChannelsRefDynamicList::refreshChannels, Qt::QueuedConnection);
    srcRef->channelsWatch()->addList(this, m_filter->channelTypeIds());
    for (HLConfigChannel *ch : srcRef->channels()) {
        if (m_filter->accept(ch))
            m_channels.append(ch);
    }
}

HLConfigChannelsRefDynamicList::~HLConfigChannelsRefDynamicList() = default;

HLConfigChannelsRef *HLConfigChannelsRefDynamicList::clone() const
{
    if (!m_srcRef)
        return nullptr;
    return new HLConfigChannelsRefDynamicList(m_srcRef, m_filter->cloneFilters(), parent());
}

QList<HLConfigChannel *>
HLConfigChannelsRefDynamicList::insertOrdered(const QList<HLConfigChannel *> &add)
{
    QList<HLConfigChannel *> pending = add;
    QList<HLConfigChannel *> inserted;
    int pos = 0;
    for (HLConfigChannel *ch : m_srcRef->channels()) {
        if (pending.isEmpty())
            break;
        if (pending.removeOne(ch)) {
            if (m_channels.contains(ch))
                continue;
            m_channels.insert(pos++, ch);
            inserted.append(ch);
            continue;
        }
        const int idx = m_channels.indexOf(ch);
        if (idx >= pos)
            pos = idx + 1;
    }
    // Announce in the caller's order.
    QList<HLConfigChannel *> ordered;
    for (HLConfigChannel *ch : add) {
        if (inserted.contains(ch) && !ordered.contains(ch))
            ordered.append(ch);
    }
    return ordered;
}

void HLConfigChannelsRefDynamicList::checkAppendChannels(QList<HLConfigChannel *> chs)
{
    QList<HLConfigChannel *> accepted;
    for (HLConfigChannel *ch : chs) {
        if (m_filter->accept(ch))
            accepted.append(ch);
    }
    if (accepted.isEmpty())
        return;
    const QList<HLConfigChannel *> inserted = insertOrdered(accepted);
    if (!inserted.isEmpty())
        emit channelsAppend(inserted);
}

void HLConfigChannelsRefDynamicList::checkRemovedChannels(QList<HLConfigChannel *> chs)
{
    QList<HLConfigChannel *> gone;
    for (HLConfigChannel *ch : chs) {
        if (m_channels.contains(ch) && !gone.contains(ch))
            gone.append(ch);
    }
    if (gone.isEmpty())
        return;
    for (HLConfigChannel *ch : qAsConst(gone))
        m_channels.removeOne(ch);
    emit channelsRemoved(gone);
}

void HLConfigChannelsRefDynamicList::checkMovedChannels(QList<HLConfigChannel *> chs)
{
    QList<HLConfigChannel *> moved;
    for (HLConfigChannel *ch : chs) {
        if (m_channels.contains(ch) && !moved.contains(ch))
            moved.append(ch);
    }
    if (moved.isEmpty())
        return;
    for (HLConfigChannel *ch : qAsConst(moved))
        m_channels.removeOne(ch);
    insertOrdered(moved);
    emit channelsMoved(moved);
}

void HLConfigChannelsRefDynamicList::checkChannelCfgChanged(HLConfigChannel *ch)
{
    // The watch passes on only channels its reference still lists.
    if (!ch)
        return;
    const bool passes = m_filter->accept(ch);
    if (passes == m_channels.contains(ch))
        return;
    if (passes) {
        const QList<HLConfigChannel *> inserted = insertOrdered({ch});
        if (!inserted.isEmpty())
            emit channelsAppend(inserted);
    } else {
        m_channels.removeOne(ch);
        emit channelsRemoved({ch});
    }
}

void HLConfigChannelsRefDynamicList::refreshChannelsRequest()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    emit refreshChannelsRequested();
}

void HLConfigChannelsRefDynamicList::refreshChannels()
{
    m_refreshPending = false;
    if (!m_srcRef)
        return;
    QList<HLConfigChannel *> gone;
    QList<HLConfigChannel *> come;
    const QList<HLConfigChannel *> all = m_srcRef->channels();
    for (HLConfigChannel *ch : all) {
        const bool passes = m_filter->accept(ch);
        const bool listed = m_channels.contains(ch);
        if (listed && !passes)
            gone.append(ch);
        else if (!listed && passes)
            come.append(ch);
    }
    // A channel listed that the source no longer lists goes too.
    for (HLConfigChannel *ch : qAsConst(m_channels)) {
        if (!all.contains(ch) && !gone.contains(ch))
            gone.append(ch);
    }
    if (!gone.isEmpty()) {
        for (HLConfigChannel *ch : qAsConst(gone))
            m_channels.removeOne(ch);
        emit channelsRemoved(gone);
    }
    if (!come.isEmpty()) {
        const QList<HLConfigChannel *> inserted = insertOrdered(come);
        if (!inserted.isEmpty())
            emit channelsAppend(inserted);
    }
}
