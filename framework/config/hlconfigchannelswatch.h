#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVector>

class HLConfigChannel;
class HLConfigChannelsRef;
class HLConfigChannelsRefDynamicList;

// Watches the channels of one reference for their modified() notice, once
// for all who filter that reference's channels: the notices of one pass are
// passed on together on the next, as one refresh of each list, and only for
// channels the reference still lists (a channel removed or deleted since is
// not looked at). So a configuration with many filtered lists over one
// reference holds one connection per channel instead of one per channel and
// list. A filtered list is shown only the changes of channels of the types
// its filter may accept, so a change costs what the lists that can care
// about it cost.
//
// A reference that knows where its channels stand without walking its list
// (the configuration's) is also indexed: its channels are filed by type and
// by scope key, and a filtered list over it gets from here, instead of from
// the reference, only the appended channels its filter may accept and the
// removed and moved channels it holds. Its scans look at those channels
// alone. So a configuration's many module references each cost what their
// own module's channels cost, not what all channels of all modules cost.
// A channel whose scope keys change (its module got a new exchange id) is
// filed again at once and looked at again, on the next pass, by the lists
// that may take it now and those that hold it. Within a pass's refresh a
// list lets go before it takes, so a name that one module gives up and
// another takes in one pass ends on the one that took it, whichever came
// first.
class HLConfigChannelsWatch : public QObject
{
    Q_OBJECT

public:
    explicit HLConfigChannelsWatch(HLConfigChannelsRef *ref);
    ~HLConfigChannelsWatch() override;

    // Lists over this reference take its notices from here.
    bool isIndexed() const { return m_indexed; }

    // Files the list under the types and scope keys its filter names, until
    // removeList(); updateList() files it again after its filter changed.
    void addList(HLConfigChannelsRefDynamicList *list);
    void updateList(HLConfigChannelsRefDynamicList *list);
    void removeList(HLConfigChannelsRefDynamicList *list);
    // The reference's channels the list's filter may accept, in the
    // reference's order (all of them without an index).
    QList<HLConfigChannel *> candidates(const HLConfigChannelsRefDynamicList *list) const;
    // Which channels an indexed list holds, so that their removal and moves
    // reach it whatever its filter names now.
    void hold(HLConfigChannelsRefDynamicList *list, HLConfigChannel *ch);
    void release(HLConfigChannelsRefDynamicList *list, HLConfigChannel *ch);

signals:
    void channelModified(HLConfigChannel *ch);

private slots:
    void onChannelsAppend(QList<HLConfigChannel *> chs);
    void onChannelsRemoved(QList<HLConfigChannel *> chs);
    void onChannelsMoved(QList<HLConfigChannel *> chs);

private:
    // These find the channel by its address.
    void onChannelModified(const QObject *from);
    void onChannelScopeKeysChanged(const QObject *ch);
    // Shows the lists that may take or hold the channel its change on the
    // next pass, together with the other channels changed meanwhile.
    void recheckLater(const QObject *ch);
    void recheckPending();

    using List = HLConfigChannelsRefDynamicList;

    // Where a list is filed: its filter's types and keys (empty: any).
    struct Filing
    {
        quint64 seq = 0;
        QStringList types;
        QStringList keys;
    };
    // Where a channel is filed.
    struct Filed
    {
        HLConfigChannel *ch = nullptr;
        QString type;
        QStringList keys;
    };
    using TypeKey = QPair<QString, QString>;
    template<typename Key>
    using Bucket = QHash<Key, QVector<List *>>;
    template<typename Key>
    using ChannelBucket = QHash<Key, QSet<HLConfigChannel *>>;

    static TypeKey typeKey(const QString &type, const QString &key) { return {type, key}; }

    void watch(HLConfigChannel *ch);
    void unwatch(HLConfigChannel *ch);
    void file(Filed &filed);
    void unfile(const Filed &filed);
    void fileList(List *list, const Filing &filing);
    void unfileList(List *list, const Filing &filing);
    // The lists filed for ch's type and keys, and with holders also those
    // that hold it, in the order they were added.
    QVector<List *> listsFor(const Filed &filed, bool withHolders) const;
    // Calls react on each list still there, in the order of lists, until it
    // answers false.
    template<typename React>
    void deliver(const QVector<List *> &lists, React react);
    void sortByAge(QVector<List *> &lists) const;
    // Shows each list given by listsOf (for each channel) its channels of
    // chs, in the order of chs, the lists in the order they were added.
    template<typename ListsOf>
    void show(const QList<HLConfigChannel *> &chs, ListsOf listsOf,
              void (List::*react)(QList<HLConfigChannel *>));

    HLConfigChannelsRef *m_ref;
    bool m_indexed;
    quint64 m_nextSeq = 0;
    QHash<const QObject *, Filed> m_filed;
    QHash<const List *, Filing> m_lists;
    // Lists by what they name: type (any key), type and key, key (any
    // type), nothing.
    Bucket<QString> m_byType;
    Bucket<TypeKey> m_byTypeKey;
    Bucket<QString> m_byKey;
    QVector<List *> m_anyType;
    // Channels of an indexed reference by type, type and key, and key.
    ChannelBucket<QString> m_chByType;
    ChannelBucket<TypeKey> m_chByTypeKey;
    ChannelBucket<QString> m_chByKey;
    QHash<const HLConfigChannel *, QVector<List *>> m_holders;
    // Channels that changed or whose scope keys changed, to look at again
    // on the next pass, in the order they changed.
    QList<const QObject *> m_recheckPending;
    QSet<const QObject *> m_recheckQueued;
};
