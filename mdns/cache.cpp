#include "mdns/cache.h"

#include "mdns/cache_p.h"
#include "mdns/dns.h"

#include <QRandomGenerator>
#include <algorithm>

namespace Mdns {

CachePrivate::CachePrivate(Cache *cache)
    : QObject(cache)
    , q(cache)
{
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &CachePrivate::onTimeout);
}

namespace {

// The index of the first entry whose id is not below id.
int lowerBound(const QList<CachePrivate::Entry> &entries, quint64 id)
{
    const auto at = std::lower_bound(
            entries.cbegin(), entries.cend(), id,
            [](const CachePrivate::Entry &entry, quint64 wanted) { return entry.id < wanted; });
    return int(at - entries.cbegin());
}

} // namespace

int CachePrivate::indexOf(quint64 id) const
{
    const int index = lowerBound(entries, id);
    return index < entries.size() && entries.at(index).id == id ? index : -1;
}

void CachePrivate::append(const Entry &entry)
{
    entries.append(entry);
    idsByKey[{entry.record.name(), entry.record.type()}].append(entry.id);
}

void CachePrivate::removeAt(int index)
{
    const Entry &entry = entries.at(index);
    const auto ids = idsByKey.find({entry.record.name(), entry.record.type()});
    if (ids != idsByKey.end()) {
        ids->removeOne(entry.id);
        if (ids->isEmpty())
            idsByKey.erase(ids);
    }
    entries.removeAt(index);
}

// The signal goes out while the entry is still cached; a handler may change
// the cache, so the entry is found again by its id afterwards.
void CachePrivate::expire(quint64 id, const Record &record)
{
    emit q->recordExpired(record);
    const int index = indexOf(id);
    if (index >= 0)
        removeAt(index);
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
    // Equal records share name and type, so only entries of this name and
    // type can match; a copy, as matches leave the index.
    const QVector<quint64> candidates = idsByKey.value({record.name(), record.type()});
    for (quint64 id : candidates) {
        const int index = indexOf(id);
        if (index < 0)
            continue;
        const Entry &entry = entries.at(index);
        if (!record.flushCache() && entry.record != record)
            continue;
        if (goodbye) {
            const Entry old = entry;
            expire(old.id, old.record);
            return;
        }
        removeAt(index);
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
    append(entry);
    if (nextTrigger.isNull() || nextTrigger > first)
        arm(now, first);
}

// The oldest record nobody needs goes, as if it had expired; records that a
// browser or resolver needs never go this way.
bool CachePrivate::makeRoom(const Record &record)
{
    // The walk starts past the needed records that earlier walks passed.
    for (int i = lowerBound(entries, neededBelowId); i < entries.size(); ++i) {
        const Entry &entry = entries.at(i);
        if (!isNeeded(entry.record)) {
            const Entry oldest = entry;
            neededBelowId = oldest.id;
            expire(oldest.id, oldest.record);
            return true;
        }
    }
    neededBelowId = nextId;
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
    // What is needed changed: makeRoom walks from the first entry again.
    neededBelowId = 0;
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
    idsByKey.clear();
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

// Gives visit each record that a look-up of name and type finds, in entry
// order, until it answers false.
template<typename Visit>
void visitMatches(const CachePrivate &d, const QByteArray &name, quint16 type, Visit visit)
{
    if (!name.isNull() && type != ANY) {
        const auto ids = d.idsByKey.constFind({name, type});
        if (ids == d.idsByKey.cend())
            return;
        for (quint64 id : *ids) {
            const int index = d.indexOf(id);
            if (index >= 0 && !visit(d.entries.at(index).record))
                return;
        }
        return;
    }
    for (const CachePrivate::Entry &entry : d.entries) {
        if (matches(entry.record, name, type) && !visit(entry.record))
            return;
    }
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
    bool found = false;
    visitMatches(*d, name, type, [&](const Record &match) {
        record = match;
        found = true;
        return false;
    });
    return found;
}

bool Cache::lookupRecords(const QByteArray &name, quint16 type, QList<Record> &records) const
{
    bool any = false;
    visitMatches(*d, name, type, [&](const Record &match) {
        records.append(match);
        any = true;
        return true;
    });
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
