#pragma once

#include "mdns/record.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QTimer>
#include <QVector>

namespace Mdns {

class Cache;

class CachePrivate : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        quint64 id = 0;
        Record record;
        QList<QDateTime> triggers;
    };

    // Only records of one name and type can replace each other.
    using Key = QPair<QByteArray, quint16>;

    struct Interest
    {
        QSet<QByteArray> types;
        QSet<QByteArray> hosts;
    };

    // Bounds the memory a flood of foreign records can take: past this size
    // the oldest record that nobody needs makes room for a new one.
    static constexpr int MaxEntries = 4096;
    // Needed records are never dropped; when they alone fill this many
    // entries, new records are not stored.
    static constexpr int MaxNeededEntries = 16384;
    // A timer is never armed for longer; an early wake-up just re-arms it.
    static constexpr qint64 MaxTimerIntervalMs = 3600 * 1000;

    explicit CachePrivate(Cache *cache);

    void addRecord(const Record &record);
    void clear();
    void arm(const QDateTime &now, const QDateTime &next);
    int indexOf(quint64 id) const;
    void append(const Entry &entry);
    void removeAt(int index);
    void expire(quint64 id, const Record &record);
    bool makeRoom(const Record &record);
    bool isNeeded(const Record &record) const;
    void setInterest(QObject *owner, const Interest &interest);
    void count(const Interest &interest, int step);

    // The bounds in force, injectable for tests.
    int maxEntries = MaxEntries;
    int maxNeededEntries = MaxNeededEntries;
    // In insertion order, so their ids ascend.
    QList<Entry> entries;
    // The ids of the entries of each name and type, in entry order.
    QHash<Key, QVector<quint64>> idsByKey;
    QDateTime nextTrigger;
    QHash<QObject *, Interest> interests;
    // How many owners need each type and host.
    QHash<QByteArray, int> typeCounts;
    QHash<QByteArray, int> hostCounts;
    QTimer timer{this}; // a child, so it moves with the object

public slots:
    void onTimeout();

private:
    Cache *const q;
    quint64 nextId = 1;
    // Every entry with a smaller id is needed, while the interests stay.
    quint64 neededBelowId = 0;
};

} // namespace Mdns
