#include "mdns/cache.h"

#include "mdns/cache_p.h"
#include "mdns/dns.h"

#include <QRandomGenerator>

namespace Mdns {

CachePrivate::CachePrivate(Cache *cache)
    : QObject(cache)
    , q(cache)
{
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &CachePrivate::onTimeout);
}

int CachePrivate::indexOf(quint64 id) const
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i).id == id)
            return i;
    }
    return -1;
}

// The signal goes out while the entry is still cached; a handler may change
// the cache, so the entry is found again by its id afterwards.
void CachePrivate::expire(quint64 id, const Record &record)
{
    emit q->recordExpired(record);
    const int index = indexOf(id);
    if (index >= 0)
        entries.removeAt(index);
}

void CachePrivate::arm(const QDateTime &now, const QDateTime &next)
{
    nextTrigger = next;
    if (next.isNull())
        return;
    const qint64 ms = qBound<qint64>(0, now.msecsTo(next), MaxTimerIntervalMs);
    timer.start(int(ms));
}

void CachePrivate::addRecord(const Record &record)
{
    const bool goodbye = record.ttl() == 0;
    for (int i = 0; i < entries.size();) {
        const Entry &entry = entries.at(i);
        const bool matches = (record.flushCache() && entry.record.name() == record.name()
                              && entry.record.type() == record.type())
                || entry.record == record;
        if (!matches) {
            ++i;
            continue;
        }
        if (goodbye) {
            const Entry old = entry;
            expire(old.id, old.record);
            return;
        }
        entries.removeAt(i);
    }
    if (entries.size() >= maxEntries && !makeRoom(record))
        return;

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 r = QRandomGenerator::global()->bounded(20);
    const qint64 ttl = record.ttl();
    Entry entry;
    entry.id = nextId++;
    entry.record = record;
    entry.triggers
            = {now.addMSecs(ttl * 500 + r), now.addMSecs(ttl * 850 + r),
               now.addMSecs(ttl * 900 + r), now.addMSecs(ttl * 950 + r), now.addMSecs(ttl * 1000)};
    const QDateTime first = entry.triggers.first();
    entries.append(entry);
    if (nextTrigger.isNull() || nextTrigger > first)
        arm(now, first);
}

// The oldest record nobody needs goes, as if it had expired; records that a
// browser or resolver needs never go this way.
bool CachePrivate::makeRoom(const Record &record)
{
    for (const Entry &entry : qAsConst(entries)) {
        if (!isNeeded(entry.record)) {
            const Entry oldest = entry;
            expire(oldest.id, oldest.record);
            return true;
        }
    }
    return entries.size() < maxNeededEntries && isNeeded(record);
}

bool CachePrivate::isNeeded(const Record &record) const
{
    switch (record.type()) {
    case A:
    case AAAA:
        return hostCounts.contains(record.name());
    case PTR:
    case SRV:
    case TXT:
        for (auto it = typeCounts.cbegin(); it != typeCounts.cend(); ++it) {
            if (Cache::isServiceRecord(record, it.key()))
                return true;
        }
        return false;
    default:
        return false;
    }
}

void CachePrivate::count(const Interest &interest, int step)
{
    const auto apply = [step](QHash<QByteArray, int> &counts, const QSet<QByteArray> &names) {
        for (const QByteArray &name : names) {
            int &n = counts[name];
            n += step;
            if (n <= 0)
                counts.remove(name);
        }
    };
    apply(typeCounts, interest.types);
    apply(hostCounts, interest.hosts);
}

void CachePrivate::setInterest(QObject *owner, const Interest &interest)
{
    auto it = interests.find(owner);
    if (it == interests.end()) {
        connect(owner, &QObject::destroyed, this, [this, owner] {
            const auto gone = interests.find(owner);
            if (gone != interests.end()) {
                count(*gone, -1);
                interests.erase(gone);
            }
        });
        it = interests.insert(owner, Interest());
    }
    count(*it, -1);
    *it = interest;
    count(*it, 1);
}

void CachePrivate::clear()
{
    entries.clear();
    timer.stop();
    nextTrigger = QDateTime();
}

void CachePrivate::onTimeout()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime next;
    struct Action
    {
        bool expired;
        quint64 id;
        Record record;
    };
    QList<Action> actions;
    for (Entry &entry : entries) {
        int passed = 0;
        while (!entry.triggers.isEmpty() && entry.triggers.first() <= now) {
            entry.triggers.removeFirst();
            ++passed;
        }
        if (entry.triggers.isEmpty()) {
            actions.append({true, entry.id, entry.record});
            continue;
        }
        if (next.isNull() || next > entry.triggers.first())
            next = entry.triggers.first();
        // Records nobody needs are left to expire.
        if (passed > 0 && isNeeded(entry.record))
            actions.append({false, entry.id, entry.record});
    }
    nextTrigger = QDateTime();
    arm(now, next);
    // Signals in entry order, after the schedule is settled, so handlers that
    // add or clear records meet a consistent cache.
    for (const Action &action : qAsConst(actions)) {
        if (indexOf(action.id) < 0)
            continue; // a handler took it out meanwhile
        if (action.expired)
            expire(action.id, action.record);
        else
            emit q->shouldQuery(action.record);
    }
}

namespace {

// A null name matches every name, ANY every type.
bool matches(const Record &record, const QByteArray &name, quint16 type)
{
    return (name.isNull() || record.name() == name) && (type == ANY || record.type() == type);
}

} // namespace

Cache::Cache(QObject *parent)
    : QObject(parent)
    , d(new CachePrivate(this))
{ }

Cache::~Cache() = default;

void Cache::addRecord(const Record &record)
{
    d->addRecord(record);
}

bool Cache::lookupRecord(const QByteArray &name, quint16 type, Record &record) const
{
    for (const CachePrivate::Entry &entry : qAsConst(d->entries)) {
        if (matches(entry.record, name, type)) {
            record = entry.record;
            return true;
        }
    }
    return false;
}

bool Cache::lookupRecords(const QByteArray &name, quint16 type, QList<Record> &records) const
{
    bool any = false;
    for (const CachePrivate::Entry &entry : qAsConst(d->entries)) {
        if (matches(entry.record, name, type)) {
            records.append(entry.record);
            any = true;
        }
    }
    return any;
}

void Cache::clear()
{
    d->clear();
}

void Cache::stop()
{
    d->timer.stop();
}

void Cache::setInterest(QObject *owner, const QSet<QByteArray> &types,
                        const QSet<QByteArray> &hosts)
{
    d->setInterest(owner, {types, hosts});
}

bool Cache::isNeeded(const Record &record) const
{
    return d->isNeeded(record);
}

bool Cache::isServiceRecord(const Record &record, const QByteArray &type)
{
    const quint16 recordType = record.type();
    if (recordType != PTR && recordType != SRV && recordType != TXT)
        return false;
    if (type == MdnsServiceTypeEnumeration)
        return true;
    const QByteArray &name = record.name();
    if (recordType == PTR)
        return name == type;
    // An instance name, a dot, then the type.
    return name.size() > type.size() && name.endsWith(type)
            && name.at(name.size() - type.size() - 1) == '.';
}

} // namespace Mdns
