#include "framework/config/hlconfigchannelsctl.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelssource.h"
#include "framework/config/hlconfigchannelssourcelist.h"

HLConfigChannelsCtl::HLConfigChannelsCtl(QObject *parent)
    : QObject(parent)
{ }

HLConfigChannelsCtl::~HLConfigChannelsCtl() = default;

void HLConfigChannelsCtl::addSourceList(HLConfigChannelsSourceList *list)
{
    if (!list || m_sourceLists.contains(list))
        return;
    m_sourceLists.append(list);
    connect(list, &HLConfigChannelsSourceList::channelsSrcAppend, this,
            &HLConfigChannelsCtl::onSrcAppend);
    connect(list, &HLConfigChannelsSourceList::channelsSrcRemoved, this,
            &HLConfigChannelsCtl::onSrcRemoved);
    connect(list, &HLConfigChannelsSourceList::channelsSrcMoved, this,
            &HLConfigChannelsCtl::onSrcMoved);
    connect(list, &QObject::destroyed, this, [this, list] { m_sourceLists.removeOne(list); });
    for (const HLConfigChannelsSource *src : list->sources())
        onSrcAppend(src);
}

QList<HLConfigChannel *> HLConfigChannelsCtl::enabledChannels() const
{
    QList<HLConfigChannel *> out;
    for (HLConfigChannel *ch : m_channels) {
        if (m_enabled.value(ch))
            out.append(ch);
    }
    return out;
}

bool HLConfigChannelsCtl::isChannelEnabled(HLConfigChannel *ch)
{
    return ch->isAvailable() && ch->isEnabled();
}

int HLConfigChannelsCtl::positionOf(HLConfigChannel *ch) const
{
    const HLConfigChannelsSource *own = ch->source();
    int pos = 0;
    for (const HLConfigChannelsSourceList *list : m_sourceLists) {
        for (const HLConfigChannelsSource *src : list->sources()) {
            if (src == own) {
                const int idx = src->channels().indexOf(ch);
                return pos + qMax(idx, 0);
            }
            if (src->isEnabled())
                pos += src->channels().size();
        }
    }
    return pos;
}

void HLConfigChannelsCtl::insertChannels(const QList<HLConfigChannel *> &chs)
{
    QList<HLConfigChannel *> added;
    QList<HLConfigChannel *> enabled;
    for (HLConfigChannel *ch : chs) {
        if (m_channels.contains(ch))
            continue;
        m_channels.insert(qBound(0, positionOf(ch), m_channels.size()), ch);
        connect(ch, &HLConfigChannel::enableStateChanged, this,
                &HLConfigChannelsCtl::onChEnableStateChanged);
        const bool en = isChannelEnabled(ch);
        m_enabled.insert(ch, en);
        added.append(ch);
        if (en)
            enabled.append(ch);
    }
    if (!added.isEmpty())
        emit channelsAppend(added);
    if (!enabled.isEmpty())
        emit enabledChannelsAppend(enabled);
}

void HLConfigChannelsCtl::removeChannels(const QList<HLConfigChannel *> &chs)
{
    QList<HLConfigChannel *> gone;
    QList<HLConfigChannel *> enabled;
    for (HLConfigChannel *ch : chs) {
        if (!m_channels.removeOne(ch))
            continue;
        disconnect(ch, &HLConfigChannel::enableStateChanged, this,
                   &HLConfigChannelsCtl::onChEnableStateChanged);
        gone.append(ch);
        if (m_enabled.take(ch))
            enabled.append(ch);
    }
    if (!gone.isEmpty())
        emit channelsRemoved(gone);
    if (!enabled.isEmpty())
        emit enabledChannelsRemoved(enabled);
}

void HLConfigChannelsCtl::moveChannels(const QList<HLConfigChannel *> &chs)
{
    QList<HLConfigChannel *> moved;
    QList<HLConfigChannel *> enabled;
    for (HLConfigChannel *ch : chs) {
        if (moved.contains(ch) || !m_channels.removeOne(ch))
            continue;
        moved.append(ch);
        if (m_enabled.value(ch))
            enabled.append(ch);
    }
    // Re-inserted in source order, so each lands at its own position.
    for (HLConfigChannel *ch : qAsConst(moved))
        m_channels.insert(qBound(0, positionOf(ch), m_channels.size()), ch);
    if (!moved.isEmpty())
        emit channelsMoved(moved);
    if (!enabled.isEmpty())
        emit enabledChannelsMoved(enabled);
}

const HLConfigChannelsSource *HLConfigChannelsCtl::senderSource() const
{
    return qobject_cast<const HLConfigChannelsSource *>(sender());
}

void HLConfigChannelsCtl::onSrcAppend(const HLConfigChannelsSource *src)
{
    connect(src, &HLConfigChannelsSource::channelsAppend, this, &HLConfigChannelsCtl::onChsAppend);
    connect(src, &HLConfigChannelsSource::channelsRemoved, this,
            &HLConfigChannelsCtl::onChsRemoved);
    connect(src, &HLConfigChannelsSource::channelsMoved, this, &HLConfigChannelsCtl::onChsMoved);
    connect(src, &HLConfigChannelsSource::enabledStateChanged, this,
            &HLConfigChannelsCtl::onSrcEnableStateChanged);
    if (src->isEnabled())
        insertChannels(src->channels());
}

void HLConfigChannelsCtl::onSrcRemoved(const HLConfigChannelsSource *src)
{
    disconnect(src, nullptr, this, nullptr);
    if (src->isEnabled())
        removeChannels(src->channels());
}

void HLConfigChannelsCtl::onSrcMoved(QList<const HLConfigChannelsSource *> srcList)
{
    QList<HLConfigChannel *> chs;
    for (const HLConfigChannelsSource *src : srcList) {
        if (src->isEnabled())
            chs.append(src->channels());
    }
    if (!chs.isEmpty())
        moveChannels(chs);
}

void HLConfigChannelsCtl::onSrcEnableStateChanged(bool en)
{
    const HLConfigChannelsSource *src = senderSource();
    if (!src)
        return;
    if (en)
        insertChannels(src->channels());
    else
        removeChannels(src->channels());
}

void HLConfigChannelsCtl::onChsAppend(QList<HLConfigChannel *> chs)
{
    const HLConfigChannelsSource *src = senderSource();
    if (src && src->isEnabled())
        insertChannels(chs);
}

void HLConfigChannelsCtl::onChsRemoved(QList<HLConfigChannel *> chs)
{
    // Channels that leave are dropped whatever the source's state says now:
    // a listed channel must never stay behind once its source let it go.
    removeChannels(chs);
}

void HLConfigChannelsCtl::onChsMoved(QList<HLConfigChannel *> chs)
{
    const HLConfigChannelsSource *src = senderSource();
    if (src && src->isEnabled())
        moveChannels(chs);
}

void HLConfigChannelsCtl::onChEnableStateChanged(bool)
{
    auto *ch = qobject_cast<HLConfigChannel *>(sender());
    if (!ch || !m_channels.contains(ch))
        return;
    const bool en = isChannelEnabled(ch);
    if (m_enabled.value(ch) == en)
        return;
    m_enabled.insert(ch, en);
    if (en)
        emit enabledChannelsAppend({ch});
    else
        emit enabledChannelsRemoved({ch});
}
