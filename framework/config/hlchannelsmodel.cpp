/*
 * Mirrors the channel list of one HLConfigChannelsRef as table rows. setRef rebuilds the rows
 * inside a model reset and subscribes to the reference's append, remove and move signals. Each
 * handler first tries the row positions the reference publishes for the notice in progress, and
 * falls back to finding channels by their index in the reference or their current row. Every row's
 * channel is also connected through its modified signal and its data description's value-params
 * signal, so a change refreshes only the affected row.
 */
#include "framework/config/hlchannelsmodel.h"

#include "framework/config/hlconfigchannel.h"
#include "framework/config/hlconfigchanneldatadescr.h"
#include "framework/config/hlconfigchannelsref.h"

#include <algorithm>

HLChannelsModel::HLChannelsModel(QObject *parent)
    : TableParamsModel<HLConfigChannel>(parent)
{ }

HLChannelsModel::~HLChannelsModel() = default;

HLConfigChannel *HLChannelsModel::channel(int row) const
{
    return item(row);
}

int HLChannelsModel::channelRow(const HLConfigChannel *ch) const
{
    // indexOf compares pointers, so a channel shown twice gives its first row.
    return ch ? items().indexOf(const_cast<HLConfigChannel *>(ch)) : -1;
}

int HLChannelsModel::refIndex(HLConfigChannel *ch) const
{
    // Gives -1 when no reference is held or the held one was deleted, since m_ref is a QPointer.
    return m_ref ? m_ref->indexOf(ch) : -1;
}

int HLChannelsModel::rowOfDataDescr(const HLConfigChannelDataDescr *descr) const
{
    if (!descr)
        return -1;
    const QList<HLConfigChannel *> &rows = items();
    // A linear scan; the first row whose channel holds this description wins.
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row)->dataDescr() == descr)
            return row;
    }
    return -1;
}

void HLChannelsModel::followRef(bool follow)
{
    const HLConfigChannelsRef *ref = m_ref;
    if (!ref)
        return;
    if (follow) {
        connect(ref, &HLConfigChannelsRef::channelsAppend, this, &HLChannelsModel::addChannels);
        connect(ref, &HLConfigChannelsRef::channelsRemoved, this, &HLChannelsModel::removeChannels);
        connect(ref, &HLConfigChannelsRef::channelsMoved, this, &HLChannelsModel::moveChannels);
        return;
    }
    // Disconnecting a connection that was never made only returns false, so calling this with
    // false on an unfollowed reference changes nothing.
    disconnect(ref, &HLConfigChannelsRef::channelsAppend, this, &HLChannelsModel::addChannels);
    disconnect(ref, &HLConfigChannelsRef::channelsRemoved, this, &HLChannelsModel::removeChannels);
    disconnect(ref, &HLConfigChannelsRef::channelsMoved, this, &HLChannelsModel::moveChannels);
}

void HLChannelsModel::setRef(const HLConfigChannelsRef *ref)
{
    beginResetModel();
    followRef(false);
    // Rows below firstChannelRow are kept; removing from the last down leaves the lower indices
    // valid, and each channel is disconnected before its row goes.
    for (int row = itemCount() - 1; row >= firstChannelRow(); --row) {
        disconnectChannel(item(row));
        removeItem(row);
    }
    m_ref = ref;
    if (ref) {
        for (HLConfigChannel *ch : ref->channels()) {
            // Appending at itemCount keeps the reference's order; no per-row insert signals are
            // needed inside the reset.
            insertItem(itemCount(), ch);
            connectChannel(ch);
        }
        followRef(true);
    }
    endResetModel();
}

void HLChannelsModel::addChannels(QList<HLConfigChannel *> chs)
{
    // With published rows, each channel goes to its own row in notice order. E.g. rows {2, 3} for
    // A and B in a 4-row table: A at row 2 makes 5 rows, then B at row 3 lands right after A.
    const HLConfigChannelsRefRows at = noticeRows(chs);
    if (!at.rows.isEmpty()) {
        for (int i = 0; i < chs.size(); ++i) {
            const int row = at.rows.at(i);
            HLConfigChannel *ch = chs.at(i);
            // A null channel or a row past the end is skipped; the later entries still use their
            // own rows.
            if (!ch || row < 0 || row > itemCount())
                continue;
            beginInsertItems(row, row);
            insertItem(row, ch);
            connectChannel(ch);
            endInsertItems();
        }
        return;
    }
    // Only what the reference lists and the table does not yet, lowest
    // position first, so each lands at its place among the rows before it.
    QList<QPair<int, HLConfigChannel *>> add;
    for (HLConfigChannel *ch : qAsConst(chs)) {
        const int at = refIndex(ch);
        // The none_of check keeps a channel named twice in one notice from being inserted twice.
        if (at >= 0 && channelRow(ch) < 0
            && std::none_of(add.cbegin(), add.cend(),
                            [ch](const auto &p) { return p.second == ch; }))
            add.append(qMakePair(at, ch));
    }
    std::sort(add.begin(), add.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &p : qAsConst(add)) {
        // Clamping appends when the reference index runs past the table: index 7 in a 5-row table
        // becomes row 5.
        const int row = std::min(p.first, itemCount());
        beginInsertItems(row, row);
        insertItem(row, p.second);
        connectChannel(p.second);
        endInsertItems();
    }
}

void HLChannelsModel::removeChannels(QList<HLConfigChannel *> chs)
{
    const HLConfigChannelsRefRows at = noticeRows(chs);
    if (!at.rows.isEmpty()) {
        // From the last, so the rows before it stay where the notice says.
        for (int i = chs.size() - 1; i >= 0; --i) {
            const int row = at.rows.at(i);
            // The row must still hold this very channel, so a stale notice entry never removes
            // another channel's row.
            if (row < 0 || row >= itemCount() || item(row) != chs.at(i))
                continue;
            beginRemoveItems(row, row);
            disconnectChannel(chs.at(i));
            removeItem(row);
            endRemoveItems();
        }
        return;
    }
    // Without rows, each channel is found by its current row; one not shown is ignored.
    for (HLConfigChannel *ch : qAsConst(chs)) {
        const int row = channelRow(ch);
        if (row < 0)
            continue;
        beginRemoveItems(row, row);
        disconnectChannel(ch);
        removeItem(row);
        endRemoveItems();
    }
}

void HLChannelsModel::moveChannels(QList<HLConfigChannel *> chs)
{
    const HLConfigChannelsRefRows at = noticeRows(chs);
    if (!at.rows.isEmpty()) {
        // The steps are applied in the order the reference made them, each moving one row from
        // rows[i] to targets[i].
        for (int i = 0; i < at.rows.size(); ++i)
            moveRow(at.rows.at(i), at.targets.at(i));
        return;
    }
    for (HLConfigChannel *ch : qAsConst(chs)) {
        const int from = channelRow(ch);
        // The reference index is clamped to the last row: index 6 in a 4-row table moves the
        // channel to row 3. An empty table gives -1 and is skipped.
        const int to = std::min(refIndex(ch), itemCount() - 1);
        if (from < 0 || to < 0 || from == to)
            continue;
        moveRow(from, to);
    }
}

void HLChannelsModel::moveRow(int from, int to)
{
    const int last = itemCount() - 1;
    if (from < 0 || from > last || to < 0 || to > last || from == to)
        return;
    // beginMoveRows takes the row before which the moved row lands, counted before the move, so a
    // downward move adds one: row 1 to row 3 passes 4. A move Qt refuses returns false and leaves
    // the data untouched.
    if (!beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to))
        return;
    HLConfigChannel *ch = item(from);
    removeItem(from);
    // After removeItem the rows above from have shifted down by one, so inserting at to puts the
    // row at its final place: [a,b,c,d] with 1 to 3 gives [a,c,d,b].
    insertItem(to, ch);
    endMoveRows();
}

HLConfigChannelsRefRows HLChannelsModel::noticeRows(const QList<HLConfigChannel *> &chs) const
{
    // Only rows that fit the notice; anything else falls back to the
    // channels themselves.
    if (!m_ref)
        return {};
    HLConfigChannelsRefRows at = m_ref->noticeRows();
    // Targets mean a move notice, whose rows pair with targets; otherwise each row pairs with one
    // channel of the signal. An append of two channels with rows {4, 5} fits; with rows {4} it
    // does not.
    const bool fits = at.targets.isEmpty() ? at.rows.size() == chs.size()
                                           : at.rows.size() == at.targets.size();
    if (at.rows.isEmpty() || !fits)
        return {};
    return at;
}

void HLChannelsModel::connectChannel(HLConfigChannel *ch)
{
    if (!ch)
        return;
    connect(ch, &HLStoredObject::modified, this, &HLChannelsModel::onChannelConfigChanged);
    // A channel without a data description gets only the settings connection; disconnectChannel
    // drops this one only if dataDescr returns the same object then.
    if (HLConfigChannelDataDescr *descr = ch->dataDescr())
        connect(descr, &HLConfigChannelDataDescr::valueParamsChanged, this,
                &HLChannelsModel::onChannelDataParamsChanged);
}

void HLChannelsModel::disconnectChannel(HLConfigChannel *ch)
{
    if (!ch)
        return;
    disconnect(ch, &HLStoredObject::modified, this, &HLChannelsModel::onChannelConfigChanged);
    if (HLConfigChannelDataDescr *descr = ch->dataDescr())
        disconnect(descr, &HLConfigChannelDataDescr::valueParamsChanged, this,
                   &HLChannelsModel::onChannelDataParamsChanged);
}

void HLChannelsModel::onChannelConfigChanged()
{
    // qobject_cast gives null for any sender that is not a channel, and channelRow then gives -1.
    const int row = channelRow(qobject_cast<HLConfigChannel *>(sender()));
    if (row >= 0)
        rowsChanged(row, row);
}

void HLChannelsModel::onChannelDataParamsChanged()
{
    // Here the description, not the channel, sent the signal, so its row is found through
    // rowOfDataDescr.
    const int row = rowOfDataDescr(qobject_cast<HLConfigChannelDataDescr *>(sender()));
    if (row >= 0)
        rowsChanged(row, row);
}
