#pragma once

#include "mdns/record.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>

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

    // Bounds the memory a flood of foreign records can take; the oldest
    // entry makes room for a new one.
    static constexpr int MaxEntries = 4096;
    // A timer is never armed for longer; an early wake-up just re-arms it.
    static constexpr qint64 MaxTimerIntervalMs = 3600 * 1000;

    explicit CachePrivate(Cache *cache);

    void addRecord(const Record &record);
    void clear();
    void arm(const QDateTime &now, const QDateTime &next);
    int indexOf(quint64 id) const;
    void expire(quint64 id, const Record &record);

    QList<Entry> entries;
    QDateTime nextTrigger;
    QTimer timer{this}; // a child, so it moves with the object

public slots:
    void onTimeout();

private:
    Cache *const q;
    quint64 nextId = 1;
};

} // namespace Mdns
