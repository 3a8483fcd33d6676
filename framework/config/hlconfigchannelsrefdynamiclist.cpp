/*
 * Keeps a filtered copy of another reference's channels, in that reference's order, in step with
 * it. Without an index the list hears the source's own signals. With an index, the shared watch
 * routes notices and channel changes to it, and hold()/release() tell the watch which channels the
 * list holds. A filter change refiles the list at once and queues one refresh, which diffs through
 * sortOut() and applies the result through takeOutAndIn(): removals first, then ordered insertion
 * by bisection over order numbers, or else by walking the source.
 */
#include "framework/config/hlconfigchannelsrefdynamiclist.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelsfilterand.h"
#include "framework/config/hlconfigchannelswatch.h"

#include <algorithm>

HLConfigChannelsRefDynamicList::HLConfigChannelsRefDynamicList(
        HLConfigChannelsRef *srcRef, const QList<HLConfigChannelsFilter *> &filters,
        QObject *parent)
    : HLConfigChannelsRef(srcRef->config(), parent)
    , m_srcRef(srcRef)
    , m_filter(new HLConfigChannelsFilterAnd(filters, this))
    , m_watch(srcRef->channelsWatch())
    , m_indexed(m_watch->isIndexed())
{
    // With an index the watch delivers these same notices to the list, so connecting here as well
    // would deliver each of them twice.
    if (!m_indexed) {
        connect(srcRef, &HLConfigChannelsRef::channelsAppend, this,
                &HLConfigChannelsRefDynamicList::checkAppendChannels);
        connect(srcRef, &HLConfigChannelsRef::channelsRemoved, this,
                &HLConfigChannelsRefDynamicList::checkRemovedChannels);
        connect(srcRef, &HLConfigChannelsRef::channelsMoved, this,
                &HLConfigChannelsRefDynamicList::checkMovedChannels);
    }
    connect(m_filter, &HLConfigChannelsFilter::modified, this,
            &HLConfigChannelsRefDynamicList::refreshChannelsRequest);
    // Queued, so that several filter changes in one pass end in a single refresh, guarded by
    // m_refreshPending.
    connect(this, &HLConfigChannelsRefDynamicList::refreshChannelsRequested, this,
            &HLConfigChannelsRefDynamicList::refreshChannels, Qt::QueuedConnection);
    // Filed before asking for candidates, because candidates() answers from this list's filing and
    // gives every channel for a list not filed.
    m_watch->addList(this);
    for (HLConfigChannel *ch : m_watch->candidates(this)) {
        if (m_filter->accept(ch))
            m_channels.append(ch);
    }
    // Only the first filter pass is held here; hold() does nothing without an index.
    hold(m_channels);
}

HLConfigChannelsRefDynamicList::~HLConfigChannelsRefDynamicList()
{
    // m_watch is a QPointer, so when the watch is already gone there is nothing left to release or
    // unfile.
    if (!m_watch)
        return;
    release(m_channels);
    m_watch->removeList(this);
}

HLConfigChannelsRef *HLConfigChannelsRefDynamicList::clone() const
{
    // m_srcRef is a QPointer, so a list whose source reference was destroyed gives no clone.
    if (!m_srcRef)
        return nullptr;
    return new HLConfigChannelsRefDynamicList(m_srcRef, m_filter->cloneFilters(), parent());
}

void HLConfigChannelsRefDynamicList::hold(const QList<HLConfigChannel *> &chs)
{
    if (!m_indexed || !m_watch)
        return;
    for (HLConfigChannel *ch : chs)
        m_watch->hold(this, ch);
}

void HLConfigChannelsRefDynamicList::release(const QList<HLConfigChannel *> &chs)
{
    if (!m_indexed || !m_watch)
        return;
    for (HLConfigChannel *ch : chs)
        m_watch->release(this, ch);
}

bool HLConfigChannelsRefDynamicList::insertByOrder(const QList<HLConfigChannel *> &add,
                                                   QList<HLConfigChannel *> &inserted)
{
    // The list is in the source's order: each new channel goes after the
    // last listed one placed before it, found by bisection.
    QList<HLConfigChannel *> placed;
    for (HLConfigChannel *ch : add) {
        if (m_channels.contains(ch))
            continue;
        qint64 order = 0;
        // Not listed by the source: not inserted, as by the walk.
        if (!m_srcRef->channelOrder(ch, &order))
            continue;
        int lo = 0;
        int hi = m_channels.size();
        while (lo < hi) {
            // Upper bound, so an equal order goes after the listed one. For example, listed orders
            // 10, 20, 30 and order 20: mid 1 gives lo 2, mid 2 gives hi 2, so it is inserted at 2,
            // before 30.
            const int mid = lo + (hi - lo) / 2;
            qint64 listed = 0;
            if (!m_srcRef->channelOrder(m_channels.at(mid), &listed)) {
                // Undo, and leave it to the walk.
                for (HLConfigChannel *done : qAsConst(placed))
                    m_channels.removeOne(done);
                return false;
            }
            if (listed <= order)
                lo = mid + 1;
            else
                hi = mid;
        }
        m_channels.insert(lo, ch);
        placed.append(ch);
    }
    // Copied out only on success, so a failed call leaves inserted as the caller passed it.
    inserted.append(placed);
    return true;
}

QList<HLConfigChannel *>
HLConfigChannelsRefDynamicList::insertOrdered(const QList<HLConfigChannel *> &add)
{
    QList<HLConfigChannel *> inserted;
    // The walk keeps pos just after the last listed channel met so far. For example, source A B C
    // D, list B D, add C: A leaves pos 0, B sets pos 1, and C is inserted at 1, giving B C D.
    if (!m_indexed || !insertByOrder(add, inserted)) {
        QList<HLConfigChannel *> pending = add;
        int pos = 0;
        for (HLConfigChannel *ch : m_srcRef->channels()) {
            if (pending.isEmpty())
                break;
            // removeOne drops one occurrence, so a channel named twice in add is placed once. A
            // channel already listed is skipped without moving pos.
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
    }
    // Announce in the caller's order.
    QList<HLConfigChannel *> ordered;
    for (HLConfigChannel *ch : add) {
        // inserted may be in the source's order; this keeps add's order and drops repeats.
        if (inserted.contains(ch) && !ordered.contains(ch))
            ordered.append(ch);
    }
    // Held once for each channel actually inserted, so the watch's holder entries match
    // m_channels.
    hold(ordered);
    return ordered;
}

void HLConfigChannelsRefDynamicList::checkAppendChannels(QList<HLConfigChannel *> chs)
{
    QList<HLConfigChannel *> accepted;
    // The filter decides here; insertOrdered() only places the channels.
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
        // Only channels this list holds, each once; other channels in the notice are ignored.
        if (m_channels.contains(ch) && !gone.contains(ch))
            gone.append(ch);
    }
    if (gone.isEmpty())
        return;
    for (HLConfigChannel *ch : qAsConst(gone))
        m_channels.removeOne(ch);
    release(gone);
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
    // Taken out and placed again by the source's new order. The release comes first because
    // insertOrdered() holds them again, which keeps one holder entry per list.
    for (HLConfigChannel *ch : qAsConst(moved))
        m_channels.removeOne(ch);
    // Taken in again, so held as before.
    release(moved);
    insertOrdered(moved);
    emit channelsMoved(moved);
}

void HLConfigChannelsRefDynamicList::checkChannelCfgChanged(const QList<HLConfigChannel *> &chs)
{
    // The watch passes on only channels its reference still lists.
    QList<HLConfigChannel *> gone;
    QList<HLConfigChannel *> come;
    for (HLConfigChannel *ch : chs) {
        // Null and repeated channels are skipped, so each channel lands in at most one of gone and
        // come.
        if (ch && !gone.contains(ch) && !come.contains(ch))
            sortOut(ch, gone, come);
    }
    takeOutAndIn(gone, come);
}

void HLConfigChannelsRefDynamicList::sortOut(HLConfigChannel *ch, QList<HLConfigChannel *> &gone,
                                             QList<HLConfigChannel *> &come) const
{
    const bool passes = m_filter->accept(ch);
    const bool listed = m_channels.contains(ch);
    if (listed && !passes)
        gone.append(ch);
    else if (!listed && passes)
        come.append(ch);
}

void HLConfigChannelsRefDynamicList::takeOutAndIn(const QList<HLConfigChannel *> &gone,
                                                  const QList<HLConfigChannel *> &come)
{
    // Removals first, so that a channel moved between names is told gone
    // before it is told again.
    if (!gone.isEmpty()) {
        for (HLConfigChannel *ch : qAsConst(gone))
            m_channels.removeOne(ch);
        release(gone);
        emit channelsRemoved(gone);
    }
    if (!come.isEmpty()) {
        const QList<HLConfigChannel *> inserted = insertOrdered(come);
        if (!inserted.isEmpty())
            emit channelsAppend(inserted);
    }
}

void HLConfigChannelsRefDynamicList::refreshChannelsRequest()
{
    // The filter says at once what it may accept now, so the notices up to
    // the refresh reach the list by its new choice.
    if (m_watch)
        m_watch->updateList(this);
    // Later requests in the same pass only refile the list; the refresh already queued reads the
    // filter as it stands when it runs.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    emit refreshChannelsRequested();
}

bool HLConfigChannelsRefDynamicList::indexedScan(QList<HLConfigChannel *> &all,
                                                 QList<HLConfigChannel *> &notInSource) const
{
    if (!m_indexed)
        return false;
    // The candidates, and those listed that the filter no longer names, in
    // the source's order.
    const QList<HLConfigChannel *> candidates = m_watch->candidates(this);
    // A set, so that checking which listed channels the candidates already cover does not walk the
    // list.
    const QSet<HLConfigChannel *> named(candidates.cbegin(), candidates.cend());
    QVector<QPair<qint64, HLConfigChannel *>> ordered;
    ordered.reserve(candidates.size() + m_channels.size());
    for (HLConfigChannel *ch : candidates) {
        qint64 order = 0;
        // A single candidate the source cannot place makes the scan give up, and the refresh walks
        // the source instead.
        if (!m_srcRef->channelOrder(ch, &order))
            return false;
        ordered.append(qMakePair(order, ch));
    }
    for (HLConfigChannel *ch : qAsConst(m_channels)) {
        if (named.contains(ch))
            continue;
        qint64 order = 0;
        if (m_srcRef->channelOrder(ch, &order))
            ordered.append(qMakePair(order, ch));
        else
            notInSource.append(ch);
    }
    // One sort puts candidates and still-listed channels into the source's order. For example,
    // orders 30, 10, 20 come out as 10, 20, 30.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : qAsConst(ordered))
        all.append(entry.second);
    return true;
}

void HLConfigChannelsRefDynamicList::refreshChannels()
{
    // Cleared first, so a filter change made during this refresh queues another one.
    m_refreshPending = false;
    if (!m_srcRef || !m_watch)
        return;
    QList<HLConfigChannel *> all;
    QList<HLConfigChannel *> notInSource;
    // Fallback: every source channel is looked at, and listed channels the source no longer has
    // are gone.
    if (!indexedScan(all, notInSource)) {
        all = m_srcRef->channels();
        notInSource.clear();
        for (HLConfigChannel *ch : qAsConst(m_channels)) {
            if (!all.contains(ch))
                notInSource.append(ch);
        }
    }
    QList<HLConfigChannel *> gone;
    QList<HLConfigChannel *> come;
    for (HLConfigChannel *ch : qAsConst(all))
        sortOut(ch, gone, come);
    // A channel listed that the source no longer lists goes too.
    for (HLConfigChannel *ch : qAsConst(notInSource)) {
        if (!gone.contains(ch))
            gone.append(ch);
    }
    // Removals are announced before additions, as they are for channel changes.
    takeOutAndIn(gone, come);
}
