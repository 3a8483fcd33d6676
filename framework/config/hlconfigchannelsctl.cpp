/*
 * Merges the channels of every source in the registered source lists into one ordered list and
 * tracks an enabled flag per channel. A source's channels are listed only while the source is
 * enabled. They are ordered by list, then by source within the list, then by position within the
 * source. Changes are reported twice: through channelsAppend, channelsRemoved and channelsMoved
 * for all listed channels, and through the enabled variants for the subset that is both available
 * and enabled. m_enabled's keys are exactly the listed channels. A lazily rebuilt map gives each
 * source its overall place for channelOrder.
 */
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
    // Null lists and lists already registered are ignored, so a list is never connected twice.
    if (!list || m_sourceLists.contains(list))
        return;
    m_sourceLists.append(list);
    connect(list, &HLConfigChannelsSourceList::channelsSrcAppend, this,
            &HLConfigChannelsCtl::onSrcAppend);
    connect(list, &HLConfigChannelsSourceList::channelsSrcRemoved, this,
            &HLConfigChannelsCtl::onSrcRemoved);
    connect(list, &HLConfigChannelsSourceList::channelsSrcMoved, this,
            &HLConfigChannelsCtl::onSrcMoved);
    // A destroyed list is only dropped from the walk, and the source places are rebuilt on their
    // next use.
    connect(list, &QObject::destroyed, this, [this, list] {
        m_sourceLists.removeOne(list);
        m_sourcePlacesValid = false;
    });
    m_sourcePlacesValid = false;
    // Sources already in the list go through the same path as later arrivals.
    for (const HLConfigChannelsSource *src : list->sources())
        onSrcAppend(src);
}

QList<HLConfigChannel *> HLConfigChannelsCtl::enabledChannels() const
{
    QList<HLConfigChannel *> out;
    for (HLConfigChannel *ch : m_channels) {
        // value() gives false for a channel that is not listed.
        if (m_enabled.value(ch))
            out.append(ch);
    }
    return out;
}

bool HLConfigChannelsCtl::channelOrder(const HLConfigChannel *ch, qint64 *order) const
{
    auto *listed = const_cast<HLConfigChannel *>(ch);
    // Only listed channels have an order. The const_cast is needed because the map's keys are
    // non-const pointers.
    if (!ch || !m_enabled.contains(listed))
        return false;
    if (!m_sourcePlacesValid) {
        // Rebuilt from scratch: each source's place is the number of sources before it across all
        // lists, whether or not they are enabled.
        m_sourcePlaces.clear();
        for (const HLConfigChannelsSourceList *list : m_sourceLists) {
            for (const HLConfigChannelsSource *src : list->sources())
                m_sourcePlaces.insert(src, m_sourcePlaces.size());
        }
        m_sourcePlacesValid = true;
    }
    // A source that is not in any registered list gives no order.
    const auto place = m_sourcePlaces.constFind(ch->source());
    if (place == m_sourcePlaces.constEnd())
        return false;
    // The place fills the high 32 bits and the index the low ones. For example, place 2 and index
    // 5 give (2 << 32) | 5 = 8589934597, so orders compare by source first.
    const int idx = ch->source()->channels().indexOf(listed);
    if (idx < 0)
        return false;
    *order = (qint64(*place) << 32) | idx;
    return true;
}

bool HLConfigChannelsCtl::isChannelEnabled(HLConfigChannel *ch)
{
    return ch->isAvailable() && ch->isEnabled();
}

int HLConfigChannelsCtl::positionOf(HLConfigChannel *ch) const
{
    // Counts the channels of the enabled sources ahead of ch's source, then adds ch's index within
    // it. With sources A (enabled, 3 channels), B (disabled, 4) and C, index 1 of C gives 3 + 1 =
    // 4. A channel not yet in its source counts as index 0, and a source that is not found puts
    // the channel after all counted ones.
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
        // A channel that is already listed is skipped, so repeated reports do not add it twice.
        if (m_enabled.contains(ch))
            continue;
        // positionOf counts whole sources, while the list may not yet hold them all. The bound
        // keeps the index inside the list, for example position 4 on an empty list inserts at 0.
        m_channels.insert(qBound(0, positionOf(ch), m_channels.size()), ch);
        // This per-channel connection is cut in removeChannels by disconnecting the signal from
        // this object.
        connect(ch, &HLConfigChannel::enableStateChanged, this,
                [this, ch] { onChEnableStateChanged(ch); });
        const bool en = isChannelEnabled(ch);
        m_enabled.insert(ch, en);
        added.append(ch);
        if (en)
            enabled.append(ch);
    }
    // Each batch emits once: the signal for all channels first, then the one for enabled channels.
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
        // Both the flag map and the list must hold the channel, so an unlisted or duplicate entry
        // is ignored.
        if (!m_enabled.contains(ch) || !m_channels.removeOne(ch))
            continue;
        disconnect(ch, &HLConfigChannel::enableStateChanged, this, nullptr);
        gone.append(ch);
        // take() removes the flag and returns it, so only channels that were enabled are reported
        // as enabled channels removed.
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
        // Duplicates in chs and channels that are not listed, such as those of a disabled source,
        // are not moved.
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

void HLConfigChannelsCtl::onSrcAppend(const HLConfigChannelsSource *src)
{
    // A new source shifts the places of the sources after it.
    m_sourcePlacesValid = false;
    // Connected with the source at hand: sender() would walk every
    // connection the tracker receives, one per channel.
    connect(src, &HLConfigChannelsSource::channelsAppend, this,
            [this, src](const QList<HLConfigChannel *> &chs) { onChsAppend(src, chs); });
    // Removal needs no source, so it connects directly.
    connect(src, &HLConfigChannelsSource::channelsRemoved, this,
            &HLConfigChannelsCtl::onChsRemoved);
    connect(src, &HLConfigChannelsSource::channelsMoved, this,
            [this, src](const QList<HLConfigChannel *> &chs) { onChsMoved(src, chs); });
    connect(src, &HLConfigChannelsSource::enabledStateChanged, this,
            [this, src](bool en) { onSrcEnableStateChanged(src, en); });
    // A disabled source's channels stay out until its enabledStateChanged inserts them.
    if (src->isEnabled())
        insertChannels(src->channels());
}

void HLConfigChannelsCtl::onSrcRemoved(const HLConfigChannelsSource *src)
{
    m_sourcePlacesValid = false;
    // Cuts every connection from this source to the controller, including the lambdas made in
    // onSrcAppend.
    disconnect(src, nullptr, this, nullptr);
    // A disabled source's channels are already out of the list.
    if (src->isEnabled())
        removeChannels(src->channels());
}

void HLConfigChannelsCtl::onSrcMoved(QList<const HLConfigChannelsSource *> srcList)
{
    m_sourcePlacesValid = false;
    QList<HLConfigChannel *> chs;
    for (const HLConfigChannelsSource *src : srcList) {
        // Channels of disabled sources are not listed, so there is nothing of theirs to move.
        if (src->isEnabled())
            chs.append(src->channels());
    }
    if (!chs.isEmpty())
        moveChannels(chs);
}

void HLConfigChannelsCtl::onSrcEnableStateChanged(const HLConfigChannelsSource *src, bool en)
{
    // The source's whole current channel list goes in or out; insertChannels skips channels that
    // are already listed.
    if (en)
        insertChannels(src->channels());
    else
        removeChannels(src->channels());
}

void HLConfigChannelsCtl::onChsAppend(const HLConfigChannelsSource *src,
                                      const QList<HLConfigChannel *> &chs)
{
    // Arrivals from a disabled source are ignored; they are picked up from src->channels() once
    // the source is enabled.
    if (src->isEnabled())
        insertChannels(chs);
}

void HLConfigChannelsCtl::onChsRemoved(QList<HLConfigChannel *> chs)
{
    // Channels that leave are dropped whatever the source's state says now:
    // a listed channel must never stay behind once its source let it go.
    removeChannels(chs);
}

void HLConfigChannelsCtl::onChsMoved(const HLConfigChannelsSource *src,
                                     const QList<HLConfigChannel *> &chs)
{
    if (src->isEnabled())
        moveChannels(chs);
}

void HLConfigChannelsCtl::onChEnableStateChanged(HLConfigChannel *ch)
{
    // A channel that is not listed has no flag to update.
    if (!m_enabled.contains(ch))
        return;
    const bool en = isChannelEnabled(ch);
    // Only a real change is reported, so repeated signals with the same state emit nothing.
    if (m_enabled.value(ch) == en)
        return;
    m_enabled.insert(ch, en);
    if (en)
        emit enabledChannelsAppend({ch});
    else
        emit enabledChannelsRemoved({ch});
}
