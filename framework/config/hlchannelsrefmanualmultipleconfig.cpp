/*
 * Keeps a hand-edited list of channels taken from a source reference, each held by an
 * HLConfigChannelPtr entry that may currently resolve to no channel. Only resolved entries are
 * visible: the positions addChannels, removeChannels and move take count visible entries, and
 * entryIndex and visibleBefore convert these to and from indices into m_entries. Each change goes
 * out through announce, which exposes its rows in m_notice while the signal runs, so receivers can
 * update row by row. When the source gains or loses channels, the walks let entries resolve or
 * lose theirs and announce each contiguous run once.
 */
#include "framework/config/hlchannelsrefmanualmultipleconfig.h"

#include "framework/config/hlchannelsrefmanualmultipleplugin.h"
#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchannelptr.h"
#include "framework/config/hlconfigkeys.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <utility>

HLChannelsRefManualMultipleConfig::HLChannelsRefManualMultipleConfig(HLConfigChannelsRef *srcRef,
                                                                     bool allowDuplicates,
                                                                     QObject *parent)
    : HLConfigChannelsRef(srcRef ? srcRef->config() : nullptr, parent)
    , m_srcRef(srcRef)
    , m_allowDuplicates(allowDuplicates)
{
    // The entries do not follow the source themselves: the walks below do
    // it for them, so that each run of entries is announced once.
    if (!srcRef)
        return;
    connect(srcRef, &HLConfigChannelsRef::channelsAppend, this,
            &HLChannelsRefManualMultipleConfig::onChannelsAppend);
    connect(srcRef, &HLConfigChannelsRef::channelsRemoved, this,
            &HLChannelsRefManualMultipleConfig::onChannelsRemoved);
}

HLChannelsRefManualMultipleConfig::~HLChannelsRefManualMultipleConfig()
{
    // Deleting the entries here takes them off this object's children before QObject's destructor
    // runs.
    qDeleteAll(m_entries);
}

int HLChannelsRefManualMultipleConfig::entryIndex(int pos) const
{
    // A negative position means the end. With entries [A, null, B], pos 1 skips the unresolved
    // entry and gives index 2; pos 2 or more gives 3, the end.
    if (pos < 0)
        return m_entries.size();
    int seen = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i)->channel() && seen++ == pos)
            return i;
    }
    return m_entries.size();
}

int HLChannelsRefManualMultipleConfig::visibleCount() const
{
    return visibleBefore(m_entries.size());
}

int HLChannelsRefManualMultipleConfig::visibleBefore(int i) const
{
    // Counts the resolved entries in [0, i); i must not exceed the entry count.
    return int(std::count_if(m_entries.cbegin(), m_entries.cbegin() + i,
                             [](const HLConfigChannelPtr *e) { return e->channel(); }));
}

HLConfigChannelsRefPlugin *HLChannelsRefManualMultipleConfig::plugin() const
{
    return HLChannelsRefManualMultiplePlugin::instance();
}

QList<HLConfigChannel *> HLChannelsRefManualMultipleConfig::channels() const
{
    QList<HLConfigChannel *> out;
    for (const HLConfigChannelPtr *entry : m_entries) {
        if (HLConfigChannel *ch = entry->channel())
            out.append(ch);
    }
    return out;
}

HLConfigChannelsRef *HLChannelsRefManualMultipleConfig::clone() const
{
    // The copy has no parent and shares the source reference; entries are copied by key, not by
    // channel pointer, and nothing is announced.
    auto *copy = new HLChannelsRefManualMultipleConfig(m_srcRef, m_allowDuplicates);
    for (const HLConfigChannelPtr *entry : m_entries) {
        HLConfigChannelPtr *same = copy->newEntry();
        same->setChannelKey(entry->channelKey());
        copy->m_entries.append(same);
    }
    return copy;
}

HLConfigChannelPtr *HLChannelsRefManualMultipleConfig::newEntry()
{
    auto *entry = new HLConfigChannelPtr(m_srcRef, false);
    entry->setParent(this);
    return entry;
}

void HLChannelsRefManualMultipleConfig::announce(Notice notice, const QList<HLConfigChannel *> &chs,
                                                 const HLConfigChannelsRefRows &rows)
{
    // A receiver may change the list again: its notice has rows of its own.
    const HLConfigChannelsRefRows outer = std::exchange(m_notice, rows);
    // m_notice holds these rows only while the receivers run and is restored afterwards, so nested
    // announcements each see their own rows.
    emit(this->*notice)(chs);
    m_notice = outer;
}

void HLChannelsRefManualMultipleConfig::addChannels(int pos, QList<HLConfigChannel *> chs)
{
    // New entries go before the entry at visible position pos, and their rows start at the visible
    // count ahead of it. With [A, null, B] and pos 1, i is 2 and row is 1, so adding C gives [A,
    // null, C, B] with C at row 1.
    int i = entryIndex(pos);
    int row = visibleBefore(i);
    const QList<HLConfigChannel *> existing = channels();
    QList<HLConfigChannel *> added;
    HLConfigChannelsRefRows rows;
    for (HLConfigChannel *ch : qAsConst(chs)) {
        // A channel named twice in one call is listed twice only where
        // duplicates are allowed.
        if (!ch || (!m_allowDuplicates && (existing.contains(ch) || added.contains(ch))))
            continue;
        HLConfigChannelPtr *entry = newEntry();
        entry->setChannel(ch);
        m_entries.insert(i++, entry);
        added.append(ch);
        rows.rows.append(row++);
    }
    // Sent even when nothing was added; receivers then get an empty list.
    announce(&HLConfigChannelsRef::channelsAppend, added, rows);
    if (!added.isEmpty())
        setModified();
}

void HLChannelsRefManualMultipleConfig::removeChannels(int pos, int count)
{
    const int first = std::max(pos, 0);
    // Computed in 64 bits so pos + count cannot overflow int; pos 1, count 5 with 3 visible gives
    // last 2, removing positions 1 and 2.
    const int last = int(std::min<qint64>(qint64(pos) + count, visibleCount())) - 1;
    QList<HLConfigChannel *> removed;
    HLConfigChannelsRefRows rows;
    // Walking down keeps lower positions valid after each takeAt, and prepending keeps removed and
    // rows ascending, as the rows before any removal.
    for (int p = last; p >= first; --p) {
        const int i = entryIndex(p);
        if (i >= m_entries.size())
            continue;
        HLConfigChannelPtr *entry = m_entries.takeAt(i);
        removed.prepend(entry->channel());
        rows.rows.prepend(p);
        delete entry;
    }
    if (removed.isEmpty())
        return;
    announce(&HLConfigChannelsRef::channelsRemoved, removed, rows);
    setModified();
}

void HLChannelsRefManualMultipleConfig::move(int from, int to, int count)
{
    const qint64 visible = visibleCount();
    // Both the moved run and its destination must lie within the visible positions: with 5
    // visible, move(1, 3, 2) is allowed but move(1, 4, 2) is not.
    if (count <= 0 || from == to || from < 0 || to < 0 || from + qint64(count) > visible
        || to + qint64(count) > visible)
        return;
    const int d = to - from;
    QList<HLConfigChannel *> moved;
    HLConfigChannelsRefRows steps;
    // Taking the entry out shifts later visible positions down by one, so entryIndex(p + d) then
    // finds the entry now at p + d, and inserting before it leaves the moved entry at p + d.
    const auto step = [&](int p) {
        HLConfigChannelPtr *entry = m_entries.takeAt(entryIndex(p));
        m_entries.insert(entryIndex(p + d), entry);
        steps.rows.append(p);
        steps.targets.append(p + d);
        return entry->channel();
    };
    if (d > 0) {
        // From the bottom of the run, so that no step passes another.
        for (int p = from + count - 1; p >= from; --p)
            moved.prepend(step(p));
    } else {
        for (int p = from; p < from + count; ++p)
            moved.append(step(p));
    }
    announce(&HLConfigChannelsRef::channelsMoved, moved, steps);
    setModified();
}

void HLChannelsRefManualMultipleConfig::announceRun(
        Notice notice, QList<QPair<HLConfigChannelPtr *, HLConfigChannel *>> &run)
{
    if (run.isEmpty())
        return;
    // Entries of a removed run before this one are detached already, but
    // their rows are still there until the notice has gone out.
    const bool removal = notice == &HLConfigChannelsRef::channelsRemoved;
    QList<HLConfigChannel *> chs;
    HLConfigChannelsRefRows rows;
    for (int k = 0; k < run.size(); ++k) {
        chs.append(run.at(k).second);
        // Removed entries stay in m_entries but no longer count as visible, so adding k restores
        // the rows the earlier run members held. [A, B, C, D] losing B and C: B gives 1 + 0, C
        // gives 1 + 1, rows 1 and 2.
        rows.rows.append(visibleBefore(int(m_entries.indexOf(run.at(k).first)))
                         + (removal ? k : 0));
    }
    run.clear();
    announce(notice, chs, rows);
}

void HLChannelsRefManualMultipleConfig::onChannelsAppend(QList<HLConfigChannel *> chs)
{
    QList<QPair<HLConfigChannelPtr *, HLConfigChannel *>> run;
    // Walks a copy because a receiver of an earlier run's notice may change m_entries; entries
    // gone meanwhile are skipped before use.
    const QList<HLConfigChannelPtr *> walk = m_entries;
    for (HLConfigChannelPtr *entry : walk) {
        if (!m_entries.contains(entry))
            continue;
        // A resolved entry ends the current run, so each contiguous stretch of newly resolved
        // entries is announced as one notice before later entries are looked at.
        if (entry->channel()) {
            announceRun(&HLConfigChannelsRef::channelsAppend, run);
            continue;
        }
        // Only unresolved entries are offered the new channels.
        entry->onChannelsAppend(chs);
        if (HLConfigChannel *ch = entry->channel())
            run.append(qMakePair(entry, ch));
    }
    announceRun(&HLConfigChannelsRef::channelsAppend, run);
}

void HLChannelsRefManualMultipleConfig::onChannelsRemoved(QList<HLConfigChannel *> chs)
{
    QList<QPair<HLConfigChannelPtr *, HLConfigChannel *>> run;
    const QList<HLConfigChannelPtr *> walk = m_entries;
    for (HLConfigChannelPtr *entry : walk) {
        if (!m_entries.contains(entry))
            continue;
        HLConfigChannel *ch = entry->channel();
        if (ch) {
            entry->onChannelsRemoved(chs);
            if (!entry->channel()) {
                run.append(qMakePair(entry, ch));
                continue;
            }
        }
        // An entry that keeps its channel, or had none, ends the run.
        announceRun(&HLConfigChannelsRef::channelsRemoved, run);
    }
    announceRun(&HLConfigChannelsRef::channelsRemoved, run);
}

void HLChannelsRefManualMultipleConfig::clearEntries()
{
    const QList<HLConfigChannel *> listed = channels();
    HLConfigChannelsRefRows rows;
    for (int row = 0; row < listed.size(); ++row)
        rows.rows.append(row);
    // The entries are gone before the notice, whose rows 0 to n-1 describe the list as it was:
    // three listed channels give rows {0, 1, 2}.
    qDeleteAll(std::exchange(m_entries, {}));
    if (!listed.isEmpty())
        announce(&HLConfigChannelsRef::channelsRemoved, listed, rows);
}

void HLChannelsRefManualMultipleConfig::refLoad(const QJsonObject &obj, TkError &err)
{
    // Loading replaces the list: the old channels are announced as removed, then the loaded ones
    // as appended in one notice, without setModified.
    clearEntries();
    QSet<QString> keys;
    for (const QJsonValue &value : obj.value(HLConfigKeys::channels()).toArray()) {
        if (!value.isObject())
            continue;
        HLConfigChannelPtr *entry = newEntry();
        entry->loadFrom(value.toObject(), err);
        const QString key = entry->channelKey();
        // A key twice in a list that allows no duplicates is taken once.
        if (key.isEmpty() || (!m_allowDuplicates && keys.contains(key))) {
            delete entry;
            continue;
        }
        keys.insert(key);
        m_entries.append(entry);
    }
    const QList<HLConfigChannel *> listed = channels();
    HLConfigChannelsRefRows rows;
    for (int row = 0; row < listed.size(); ++row)
        rows.rows.append(row);
    if (!listed.isEmpty())
        announce(&HLConfigChannelsRef::channelsAppend, listed, rows);
}

void HLChannelsRefManualMultipleConfig::refSave(QJsonObject &obj)
{
    QJsonArray list;
    // Every entry is saved, resolved or not, and in order, so entries whose channel is currently
    // missing survive a save and load.
    for (HLConfigChannelPtr *entry : qAsConst(m_entries)) {
        QJsonObject one;
        entry->saveTo(one);
        list.append(one);
    }
    obj.insert(HLConfigKeys::channels(), list);
}
