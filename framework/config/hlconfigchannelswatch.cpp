#include "framework/config/hlconfigchannelswatch.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelsfilterand.h"
#include "framework/config/hlconfigchannelsref.h"
#include "framework/config/hlconfigchannelsrefdynamiclist.h"

#include <algorithm>
#include <utility>

HLConfigChannelsWatch::HLConfigChannelsWatch(HLConfigChannelsRef *ref)
    : QObject(ref)
    , m_ref(ref)
    , m_indexed(ref->knowsChannelOrder())
{
    connect(ref, &HLConfigChannelsRef::channelsAppend, this,
            &HLConfigChannelsWatch::onChannelsAppend);
    connect(ref, &HLConfigChannelsRef::channelsRemoved, this,
            &HLConfigChannelsWatch::onChannelsRemoved);
    if (m_indexed)
        connect(ref, &HLConfigChannelsRef::channelsMoved, this,
                &HLConfigChannelsWatch::onChannelsMoved);
    for (HLConfigChannel *ch : ref->channels())
        watch(ch);
}

HLConfigChannelsWatch::~HLConfigChannelsWatch() = default;

void HLConfigChannelsWatch::watch(HLConfigChannel *ch)
{
    if (!ch || m_filed.contains(ch))
        return;
    Filed &filed = m_filed[ch];
    filed.ch = ch;
    // Connected with the channel at hand rather than asking sender(), which
    // walks every connection the watch receives: one per channel. Kept as an
    // address: the channel may be gone by the next pass.
    const QObject *key = ch;
    connect(ch, &HLStoredObject::modified, this, [this, key] { onChannelModified(key); });
    connect(ch, &HLConfigChannel::scopeKeysChanged, this,
            [this, key] { onChannelScopeKeysChanged(key); });
    if (m_indexed)
        file(filed);
}

void HLConfigChannelsWatch::unwatch(HLConfigChannel *ch)
{
    const auto it = m_filed.find(ch);
    if (it == m_filed.end())
        return;
    disconnect(ch, nullptr, this, nullptr);
    if (m_indexed) {
        unfile(*it);
        m_holders.remove(ch);
    }
    m_filed.erase(it);
}

void HLConfigChannelsWatch::file(Filed &filed)
{
    HLConfigChannel *ch = filed.ch;
    filed.type = ch->typeId();
    filed.keys = ch->scopeKeys();
    m_chByType[filed.type].insert(ch);
    for (const QString &key : qAsConst(filed.keys)) {
        m_chByKey[key].insert(ch);
        m_chByTypeKey[typeKey(filed.type, key)].insert(ch);
    }
}

void HLConfigChannelsWatch::unfile(const Filed &filed)
{
    const auto drop = [&filed](auto &bucket, const auto &key) {
        const auto it = bucket.find(key);
        if (it == bucket.end())
            return;
        it->remove(filed.ch);
        if (it->isEmpty())
            bucket.erase(it);
    };
    drop(m_chByType, filed.type);
    for (const QString &key : filed.keys) {
        drop(m_chByKey, key);
        drop(m_chByTypeKey, typeKey(filed.type, key));
    }
}

void HLConfigChannelsWatch::onChannelScopeKeysChanged(const QObject *ch)
{
    const auto it = m_filed.find(ch);
    if (it == m_filed.end())
        return;
    // Filed again at once, so that a list refreshed meanwhile finds it under
    // its new keys; a list that holds it still hears of its removal.
    if (m_indexed) {
        unfile(*it);
        file(*it);
    }
    // What the keys follow (a module's exchange id) may change a filter's
    // verdict while the channel itself announces no change: the lists filed
    // under its new keys, and those that hold it (under its old ones), look
    // at it again. On the next pass, so that references following the
    // module's new id have taken it first.
    recheckLater(ch);
}

void HLConfigChannelsWatch::recheckLater(const QObject *ch)
{
    if (m_recheckPending.isEmpty())
        QMetaObject::invokeMethod(this, &HLConfigChannelsWatch::recheckPending,
                                  Qt::QueuedConnection);
    if (!m_recheckQueued.contains(ch)) {
        m_recheckQueued.insert(ch);
        m_recheckPending.append(ch);
    }
}

void HLConfigChannelsWatch::recheckPending()
{
    const QList<const QObject *> pending = std::exchange(m_recheckPending, {});
    m_recheckQueued.clear();
    // Every channel that changed in one pass is looked at in one go, as one
    // refresh of each list: a list lets go of the channels that no longer
    // pass before it takes those that now do, as a reference that holds one
    // channel at a time needs.
    QHash<const List *, QList<HLConfigChannel *>> shown;
    QVector<List *> lists;
    QList<HLConfigChannel *> only;
    for (const QObject *from : pending) {
        const auto it = m_filed.constFind(from);
        if (it == m_filed.constEnd())
            continue;
        Filed filed = *it;
        HLConfigChannel *ch = filed.ch;
        emit channelModified(ch);
        // Without an index the lists are filed by type alone.
        if (!m_indexed)
            filed.type = ch->typeId();
        const QVector<List *> own = listsFor(filed, m_indexed);
        // One channel, the usual edit, is shown to each of its lists as is,
        // which listsFor() gave in their order.
        if (pending.size() == 1) {
            only = {ch};
            lists = own;
            break;
        }
        for (List *list : own) {
            QList<HLConfigChannel *> &chs = shown[list];
            if (chs.isEmpty())
                lists.append(list);
            chs.append(ch);
        }
    }
    if (only.isEmpty())
        sortByAge(lists);
    const auto gone = [this](HLConfigChannel *ch) {
        return !m_filed.contains(ch);
    };
    deliver(lists, [&](List *list) {
        QList<HLConfigChannel *> chs = only.isEmpty() ? shown.value(list) : only;
        // Only those still listed: a list's reaction may remove channels.
        if (std::any_of(chs.cbegin(), chs.cend(), gone))
            chs.erase(std::remove_if(chs.begin(), chs.end(), gone), chs.end());
        if (!chs.isEmpty())
            list->checkChannelCfgChanged(chs);
        return true;
    });
}

void HLConfigChannelsWatch::fileList(List *list, const Filing &filing)
{
    const bool anyKey = !m_indexed || filing.keys.isEmpty();
    if (filing.types.isEmpty() && anyKey) {
        m_anyType.append(list);
    } else if (anyKey) {
        for (const QString &type : filing.types)
            m_byType[type].append(list);
    } else if (filing.types.isEmpty()) {
        for (const QString &key : filing.keys)
            m_byKey[key].append(list);
    } else {
        for (const QString &type : filing.types) {
            for (const QString &key : filing.keys)
                m_byTypeKey[typeKey(type, key)].append(list);
        }
    }
}

void HLConfigChannelsWatch::unfileList(List *list, const Filing &filing)
{
    const auto drop = [list](auto &bucket, const auto &key) {
        const auto it = bucket.find(key);
        if (it == bucket.end())
            return;
        it->removeOne(list);
        if (it->isEmpty())
            bucket.erase(it);
    };
    const bool anyKey = !m_indexed || filing.keys.isEmpty();
    if (filing.types.isEmpty() && anyKey) {
        m_anyType.removeOne(list);
    } else if (anyKey) {
        for (const QString &type : filing.types)
            drop(m_byType, type);
    } else if (filing.types.isEmpty()) {
        for (const QString &key : filing.keys)
            drop(m_byKey, key);
    } else {
        for (const QString &type : filing.types) {
            for (const QString &key : filing.keys)
                drop(m_byTypeKey, typeKey(type, key));
        }
    }
}

void HLConfigChannelsWatch::addList(List *list)
{
    if (m_lists.contains(list)) {
        updateList(list);
        return;
    }
    Filing filing;
    filing.seq = m_nextSeq++;
    filing.types = list->filter()->channelTypeIds();
    filing.types.removeDuplicates();
    if (m_indexed) {
        filing.keys = list->filter()->scopeKeys();
        filing.keys.removeDuplicates();
    }
    fileList(list, filing);
    m_lists.insert(list, filing);
}

void HLConfigChannelsWatch::updateList(List *list)
{
    const auto it = m_lists.find(list);
    if (it == m_lists.end()) {
        addList(list);
        return;
    }
    QStringList types = list->filter()->channelTypeIds();
    types.removeDuplicates();
    QStringList keys;
    if (m_indexed) {
        keys = list->filter()->scopeKeys();
        keys.removeDuplicates();
    }
    if (types == it->types && keys == it->keys)
        return;
    unfileList(list, *it);
    it->types = types;
    it->keys = keys;
    fileList(list, *it);
}

void HLConfigChannelsWatch::removeList(List *list)
{
    const auto it = m_lists.find(list);
    if (it == m_lists.end())
        return;
    unfileList(list, *it);
    m_lists.erase(it);
}

void HLConfigChannelsWatch::hold(List *list, HLConfigChannel *ch)
{
    // Also before the channel is filed: a list made while the reference
    // announces it may take it first.
    if (m_indexed)
        m_holders[ch].append(list);
}

void HLConfigChannelsWatch::release(List *list, HLConfigChannel *ch)
{
    const auto it = m_holders.find(ch);
    if (it == m_holders.end())
        return;
    it->removeOne(list);
    if (it->isEmpty())
        m_holders.erase(it);
}

QList<HLConfigChannel *> HLConfigChannelsWatch::candidates(const List *list) const
{
    const auto it = m_lists.constFind(list);
    if (!m_indexed || it == m_lists.constEnd() || (it->types.isEmpty() && it->keys.isEmpty()))
        return m_ref->channels();
    QSet<HLConfigChannel *> pool;
    const auto take = [&pool](const auto &bucket, const auto &key) {
        const auto found = bucket.constFind(key);
        if (found != bucket.constEnd())
            pool.unite(*found);
    };
    if (it->keys.isEmpty()) {
        for (const QString &type : it->types)
            take(m_chByType, type);
    } else if (it->types.isEmpty()) {
        for (const QString &key : it->keys)
            take(m_chByKey, key);
    } else {
        for (const QString &type : it->types) {
            for (const QString &key : it->keys)
                take(m_chByTypeKey, typeKey(type, key));
        }
    }
    QVector<QPair<qint64, HLConfigChannel *>> ordered;
    ordered.reserve(pool.size());
    for (HLConfigChannel *ch : qAsConst(pool)) {
        qint64 order = 0;
        // A reference that cannot place a channel it lists: let the filter
        // look at them all.
        if (!m_ref->channelOrder(ch, &order))
            return m_ref->channels();
        ordered.append(qMakePair(order, ch));
    }
    std::sort(ordered.begin(), ordered.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<HLConfigChannel *> out;
    out.reserve(ordered.size());
    for (const auto &entry : qAsConst(ordered))
        out.append(entry.second);
    return out;
}

QVector<HLConfigChannelsWatch::List *> HLConfigChannelsWatch::listsFor(const Filed &filed,
                                                                       bool withHolders) const
{
    QVector<List *> out = m_anyType;
    out += m_byType.value(filed.type);
    for (const QString &key : filed.keys) {
        out += m_byKey.value(key);
        out += m_byTypeKey.value(typeKey(filed.type, key));
    }
    if (withHolders)
        out += m_holders.value(filed.ch);
    // In the order they were added, each once.
    sortByAge(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

template<typename React>
void HLConfigChannelsWatch::deliver(const QVector<List *> &lists, React react)
{
    // A list's reaction may end other lists, or add some.
    QVector<QPointer<List>> alive;
    alive.reserve(lists.size());
    for (List *list : lists)
        alive.append(list);
    for (const QPointer<List> &list : qAsConst(alive)) {
        if (list && !react(list.data()))
            return;
    }
}

void HLConfigChannelsWatch::sortByAge(QVector<List *> &lists) const
{
    const auto age = [this](const List *list) {
        const auto it = m_lists.constFind(list);
        return it == m_lists.constEnd() ? ~quint64(0) : it->seq;
    };
    std::sort(lists.begin(), lists.end(),
              [&age](const List *a, const List *b) { return age(a) < age(b); });
}

template<typename ListsOf>
void HLConfigChannelsWatch::show(const QList<HLConfigChannel *> &chs, ListsOf listsOf,
                                 void (List::*react)(QList<HLConfigChannel *>))
{
    QHash<const List *, QList<HLConfigChannel *>> shown;
    QVector<List *> lists;
    for (HLConfigChannel *ch : chs) {
        for (List *list : listsOf(ch)) {
            QList<HLConfigChannel *> &own = shown[list];
            if (own.isEmpty())
                lists.append(list);
            if (!own.contains(ch))
                own.append(ch);
        }
    }
    sortByAge(lists);
    deliver(lists, [&shown, react](List *list) {
        (list->*react)(shown.value(list));
        return true;
    });
}

void HLConfigChannelsWatch::onChannelsAppend(QList<HLConfigChannel *> chs)
{
    for (HLConfigChannel *ch : chs)
        watch(ch);
    if (!m_indexed)
        return;
    // The lists that may take them, each with those it may take.
    show(
            chs,
            [this](HLConfigChannel *ch) {
                const auto it = m_filed.constFind(ch);
                return it == m_filed.constEnd() ? QVector<List *>() : listsFor(*it, false);
            },
            &List::checkAppendChannels);
}

void HLConfigChannelsWatch::onChannelsRemoved(QList<HLConfigChannel *> chs)
{
    // The lists that hold them, whatever their filters name now.
    if (m_indexed)
        show(
                chs, [this](HLConfigChannel *ch) { return m_holders.value(ch); },
                &List::checkRemovedChannels);
    for (HLConfigChannel *ch : chs)
        unwatch(ch);
}

void HLConfigChannelsWatch::onChannelsMoved(QList<HLConfigChannel *> chs)
{
    show(
            chs, [this](HLConfigChannel *ch) { return m_holders.value(ch); },
            &List::checkMovedChannels);
}

void HLConfigChannelsWatch::onChannelModified(const QObject *from)
{
    // Looked at on the next pass, with every other change of this one.
    if (m_filed.contains(from))
        recheckLater(from);
}
