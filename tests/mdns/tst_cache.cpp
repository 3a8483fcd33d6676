/*
 * Exercises the mDNS record cache through its public calls (addRecord, lookupRecord,
 * lookupRecords, setInterest, isNeeded, clear, stop) and, through the CachePrivate child that
 * priv() finds, its entries, each entry's list of trigger points, the index by name and type, the
 * size bounds and the single timer. Each entry carries refresh points and an expiry, and the one
 * timer is armed for the earliest point among all entries. When the timer fires, the cache emits
 * shouldQuery for records that some owner's interest needs, and recordExpired when a record's time
 * is up. The tests check entry order under replacement by equality, by the cache-flush bit and by
 * goodbyes, and the size bounds that drop unneeded records first. They also check that handlers
 * connected to recordExpired may clear the cache or add records while a run is under way. Some
 * tests wait in real time with the QTRY macros, while others move a trigger into the past and call
 * onTimeout directly.
 */
#include "mdns/cache.h"
#include "mdns/cache_p.h"
#include "mdns/dns.h"

#include "fakeserver.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace Mdns;

// QtTest runs the private slots in declaration order, and each slot ending in _data fills the
// table rows for the slot of the same name without that suffix.
class tst_Cache : public QObject
{
    Q_OBJECT

private slots:
    void triggerSchedule();
    void refreshPointsAndExpiryFire();
    void lateTimerGivesOneSignal_data();
    void lateTimerGivesOneSignal();
    void equalRecordReplacesEntry();
    void flushReplacesSameNameAndType();
    void goodbyeExpiresCachedCopy();
    void unmatchedGoodbyeExpiresAtOnce();
    void hugeTtlClampsTimer();
    void sizeIsBounded();
    void clearThenAddArms();
    void shorterRecordArmsEarlier();
    void timerRunArmsTheEarliestPointLeft();
    void lookups();
    void handlerMayClearCache();
    void neededRecords_data();
    void neededRecords();
    void enumerationNeedsEveryService_data();
    void enumerationNeedsEveryService();
    void unneededRecordIsNotRefreshed();
    void interestEndsWithItsOwner();
    void fullCacheDropsUnneededFirst();
    void fullOfNeededRecordsStoresNoMore();
    void fullCacheDropsWhatIsNoLongerNeeded_data();
    void fullCacheDropsWhatIsNoLongerNeeded();
    void replacementKeepsOrder_data();
    void replacementKeepsOrder();
    void expiryHandlerMayAddRecords();
    void goodbyeHandlerMayAddRecords();
};

// Finds the private state as a QObject child of the Cache, looked up by type with findChild, so
// tests can read and set entries, triggers, the timer and the bounds directly.
static CachePrivate *priv(Cache &cache)
{
    return cache.findChild<CachePrivate *>();
}

// Whether every look-up by name and type gives what a walk of the entries
// gives, in the same order, and the index holds no more than the entries.
static bool lookupsAgreeWithEntries(Cache &cache)
{
    const QList<CachePrivate::Entry> &entries = priv(cache)->entries;
    // The index counts every id stored under every key. If this total differs from the number of
    // entries, then some entry is indexed twice or not at all, or an id has outlived its entry.
    int indexed = 0;
    for (const QVector<quint64> &ids : qAsConst(priv(cache)->idsByKey))
        indexed += ids.size();
    if (indexed != entries.size())
        return false;
    for (const CachePrivate::Entry &entry : entries) {
        // The walk collects every entry with this entry's name and type, in entry order and
        // including the entry itself, which is the order both look-ups must reproduce.
        QList<Record> walked;
        for (const CachePrivate::Entry &other : entries) {
            if (other.record.name() == entry.record.name()
                && other.record.type() == entry.record.type())
                walked.append(other.record);
        }
        QList<Record> found;
        Record first;
        // lookupRecords must give exactly the walk, and lookupRecord must give its first record.
        // The check runs once for each entry, so it costs quadratic time, which is acceptable for
        // the handful of entries these tests build.
        if (!cache.lookupRecords(entry.record.name(), entry.record.type(), found) || found != walked
            || !cache.lookupRecord(entry.record.name(), entry.record.type(), first)
            || first != walked.first())
            return false;
    }
    return true;
}

// With a TTL of 120 s, the refresh points lie at 50, 85, 90 and 95 percent of the TTL, plus one
// shared offset r. So t[0] is the add time plus 60 s plus r, the gap from t[0] to the exact expiry
// t[4] is 60000 - r ms, and t[1], t[2] and t[3] follow 42, 48 and 54 s after t[0], that is at 102,
// 108 and 114 s.
void tst_Cache::triggerSchedule()
{
    Cache cache;
    // before and after bracket the addRecord call, so an expiry taken from the clock inside it
    // must fall between them once 120 s is added to each.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    cache.addRecord(Fixture::address("h.local.", "198.18.0.2", 120));
    const QDateTime after = QDateTime::currentDateTimeUtc();
    const QList<QDateTime> t = priv(cache)->entries.first().triggers;
    QCOMPARE(t.size(), 5);
    // Expiry is exact; the four refresh points share one offset r of 0..19 ms.
    QVERIFY(t[4] >= before.addSecs(120) && t[4] <= after.addSecs(120));
    const qint64 r = 60000 - t[0].msecsTo(t[4]);
    QVERIFY2(r >= 0 && r <= 19, qPrintable(QString::number(r)));
    QCOMPARE(t[0].msecsTo(t[1]), qint64(42000));
    QCOMPARE(t[0].msecsTo(t[2]), qint64(48000));
    QCOMPARE(t[0].msecsTo(t[3]), qint64(54000));
    // The only entry's first refresh point is the earliest point in the cache, so it is what the
    // timer is armed for.
    QCOMPARE(priv(cache)->nextTrigger, t[0]);
    QVERIFY(priv(cache)->timer.isActive());
}

// A 2 s TTL shrinks the schedule to queries at about 1.0, 1.7, 1.8 and 1.9 s and an expiry at 2 s.
// The interest in h.local. makes the record needed, and without it no shouldQuery would be
// emitted.
void tst_Cache::refreshPointsAndExpiryFire()
{
    Cache cache;
    QObject resolver;
    cache.setInterest(&resolver, {}, {"h.local."});
    QSignalSpy queries(&cache, &Cache::shouldQuery);
    QSignalSpy expired(&cache, &Cache::recordExpired);
    QElapsedTimer clock;
    clock.start();
    cache.addRecord(Fixture::address("h.local.", "198.18.0.2", 2));
    QTRY_COMPARE_WITH_TIMEOUT(queries.count(), 1, 2000);
    // The first notice cannot come before the 50 percent point at 1000 ms.
    QVERIFY(clock.elapsed() >= 1000);
    QTRY_COMPARE_WITH_TIMEOUT(expired.count(), 1, 3000);
    QVERIFY(clock.elapsed() >= 2000);
    // By the time the record expires, all four refresh points have fired.
    QCOMPARE(queries.count(), 4);
    QList<Record> left;
    // An empty name with ANY matches every entry (see lookups), so a false result means the cache
    // is empty.
    QVERIFY(!cache.lookupRecords(QByteArray(), ANY, left));
}

void tst_Cache::lateTimerGivesOneSignal_data()
{
    // sleepMs blocks the event loop so that the timer fires late. With a 2 s TTL, 1750 ms passes
    // the 50 and 85 percent points (1000 and 1700 ms) but not 90 percent (1800 ms), so a single
    // shouldQuery must stand for both. 2100 ms passes every point including the expiry, which must
    // give one recordExpired and no query.
    QTest::addColumn<int>("sleepMs");
    QTest::addColumn<int>("beforeMs");
    QTest::addColumn<int>("queries");
    QTest::addColumn<int>("expired");
    // beforeMs: the row's case holds only when the late timer ran by then.
    QTest::newRow("50 and 85 percent passed") << 1750 << 2000 << 1 << 0;
    // A beforeMs of -1 sets no bound, since any later run still shows only the expiry.
    QTest::newRow("everything passed") << 2100 << -1 << 0 << 1;
}

void tst_Cache::lateTimerGivesOneSignal()
{
    QFETCH(int, sleepMs);
    QFETCH(int, beforeMs);
    QFETCH(int, queries);
    QFETCH(int, expired);
    // A loaded machine may oversleep into the next row's case: that run is
    // tried again.
    for (int attempt = 1;; ++attempt) {
        // Each attempt builds a fresh cache, spies and clock, so a late attempt leaves nothing
        // behind for the next one.
        Cache cache;
        QObject resolver;
        cache.setInterest(&resolver, {}, {"h.local."});
        QSignalSpy querySpy(&cache, &Cache::shouldQuery);
        QSignalSpy expiredSpy(&cache, &Cache::recordExpired);
        QElapsedTimer late;
        late.start();
        cache.addRecord(Fixture::address("h.local.", "198.18.0.2", 2));
        // msleep keeps the event loop from running, so by the time processEvents runs, several
        // trigger points are already due at once.
        QThread::msleep(sleepMs);
        QCoreApplication::processEvents();
        // Exactly one signal of either kind must arrive, however many points have passed.
        QTRY_COMPARE_WITH_TIMEOUT(querySpy.count() + expiredSpy.count(), 1, 500);
        const qint64 ranBy = late.elapsed();
        // The row is judged when it has no bound, when the signal came in time, or on the fifth
        // attempt. On the fifth attempt a late run fails QVERIFY2 with the time it took.
        if (beforeMs < 0 || ranBy < beforeMs || attempt == 5) {
            QVERIFY2(beforeMs < 0 || ranBy < beforeMs,
                     qPrintable(QStringLiteral("slept %1 ms each time").arg(ranBy)));
            QCOMPARE(querySpy.count(), queries);
            QCOMPARE(expiredSpy.count(), expired);
            break;
        }
    }
}

// The second add of a equals the first, since equality ignores the TTL and the flush bit, so it
// replaces that entry. Two entries remain, and the h.local. entry moves to the end with TTL 60.
void tst_Cache::equalRecordReplacesEntry()
{
    Cache cache;
    Record a = Fixture::address("h.local.", "198.18.0.2", 120);
    cache.addRecord(a);
    cache.addRecord(Fixture::address("other.local.", "198.18.0.3", 120));
    a.setTtl(60);
    // Clearing the flush bit leaves equality as the only reason for the replacement.
    a.setFlushCache(false);
    cache.addRecord(a);
    const auto &entries = priv(cache)->entries;
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.last().record.name(), QByteArray("h.local."));
    QCOMPARE(entries.last().record.ttl(), 60u);
}

// Two TXT records of one name without the flush bit sit side by side. A third record with the
// flush bit removes both and is the only one left, so the look-up finds one record holding c=3.
void tst_Cache::flushReplacesSameNameAndType()
{
    Cache cache;
    const QByteArray name = "i._t._tcp.local.";
    cache.addRecord(Fixture::txt(name, {{"a", QByteArray("1")}}, false));
    cache.addRecord(Fixture::txt(name, {{"b", QByteArray("2")}}, false));
    QList<Record> found;
    QVERIFY(cache.lookupRecords(name, TXT, found));
    QCOMPARE(found.size(), 2);
    cache.addRecord(Fixture::txt(name, {{"c", QByteArray("3")}}, true));
    found.clear();
    QVERIFY(cache.lookupRecords(name, TXT, found));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().attributes().value("c"), std::optional<QByteArray>("3"));
}

// A goodbye equal to a cached record removes that record synchronously inside addRecord. The
// signal carries the cached copy, with TTL 4500, and not the goodbye itself.
void tst_Cache::goodbyeExpiresCachedCopy()
{
    Cache cache;
    QSignalSpy expired(&cache, &Cache::recordExpired);
    cache.addRecord(Fixture::ptr("_t._tcp.local.", "i", 4500));
    cache.addRecord(Fixture::goodbye(Fixture::ptr("_t._tcp.local.", "i")));
    QCOMPARE(expired.count(), 1);
    QCOMPARE(expired.first().first().value<Record>().ttl(), 4500u);
    QVERIFY(priv(cache)->entries.isEmpty());
}

// A goodbye that matches nothing is stored as an ordinary entry, and it leaves the cache only by
// the timer, within one second.
void tst_Cache::unmatchedGoodbyeExpiresAtOnce()
{
    Cache cache;
    QSignalSpy expired(&cache, &Cache::recordExpired);
    cache.addRecord(Fixture::goodbye(Fixture::ptr("_t._tcp.local.", "i")));
    QCOMPARE(priv(cache)->entries.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(expired.count(), 1, 1000);
    QVERIFY(priv(cache)->entries.isEmpty());
}

// A TTL of 0xFFFFFFFF seconds is about 4.29e12 ms, far beyond the int of milliseconds that a
// QTimer interval holds. The expiry date stays exact, while the timer is armed for a positive
// interval no greater than MaxTimerIntervalMs.
void tst_Cache::hugeTtlClampsTimer()
{
    Cache cache;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    cache.addRecord(Fixture::address("h.local.", "198.18.0.2", 0xFFFFFFFFu));
    const QList<QDateTime> t = priv(cache)->entries.first().triggers;
    QVERIFY(t[4].isValid());
    // One second of slack covers the time between taking now and the add.
    QVERIFY(now.secsTo(t[4]) >= qint64(0xFFFFFFFFu) - 1);
    // Even at this size, the five points must be strictly increasing.
    QVERIFY(t[0] < t[1] && t[1] < t[2] && t[2] < t[3] && t[3] < t[4]);
    QTimer &timer = priv(cache)->timer;
    QVERIFY(timer.isActive());
    QVERIFY(timer.interval() > 0);
    QVERIFY(timer.interval() <= CachePrivate::MaxTimerIntervalMs);
}

// With no interest set, no record is needed. So MaxEntries + 10 distinct hosts push out the 10
// oldest, host-0 first, each announced by recordExpired, and the newest host ends up as the last
// entry.
void tst_Cache::sizeIsBounded()
{
    Cache cache;
    // 4096 records in all, 16384 while they are all needed.
    QCOMPARE(priv(cache)->maxEntries, 4096);
    QCOMPARE(priv(cache)->maxNeededEntries, 16384);
    QSignalSpy expired(&cache, &Cache::recordExpired);
    const int flood = CachePrivate::MaxEntries + 10;
    for (int i = 0; i < flood; ++i) {
        // Each host gets its own name and address from i, so no record replaces another and the
        // cache grows by one per add until it reaches the bound.
        cache.addRecord(Fixture::address("host-" + QByteArray::number(i) + ".local.",
                                         QHostAddress(quint32(0xc6120000 + i)).toString()));
    }
    QCOMPARE(priv(cache)->entries.size(), CachePrivate::MaxEntries);
    QCOMPARE(expired.count(), 10);
    QCOMPARE(expired.first().first().value<Record>().name(), QByteArray("host-0.local."));
    QCOMPARE(priv(cache)->entries.last().record.name(),
             QByteArray("host-" + QByteArray::number(flood - 1) + ".local."));
    QVERIFY(priv(cache)->timer.isActive());
}

// clear() empties the cache, stops the timer and resets nextTrigger, so the next add must arm the
// timer again from the new entry's first point. stop() halts only the timer and keeps the entries.
void tst_Cache::clearThenAddArms()
{
    Cache cache;
    cache.addRecord(Fixture::address("h.local.", "198.18.0.2", 10));
    cache.clear();
    QVERIFY(!priv(cache)->timer.isActive());
    QVERIFY(priv(cache)->nextTrigger.isNull());
    cache.addRecord(Fixture::address("h.local.", "198.18.0.2", 7200));
    QCOMPARE(priv(cache)->nextTrigger, priv(cache)->entries.first().triggers.first());
    QVERIFY(priv(cache)->timer.isActive());
    cache.stop();
    QVERIFY(!priv(cache)->timer.isActive());
    QCOMPARE(priv(cache)->entries.size(), 1);
}

// A record added after a longer-lived one is due first: the timer goes off
// at its refresh point, not at the other's.
void tst_Cache::shorterRecordArmsEarlier()
{
    Cache cache;
    QObject resolver;
    cache.setInterest(&resolver, {}, {"long.local.", "short.local."});
    QSignalSpy queries(&cache, &Cache::shouldQuery);
    // Without the cache-flush bit, so that each is kept beside the others.
    const auto record = [](const QByteArray &host, const QString &address, quint32 ttl) {
        Record r = Fixture::address(host, address, ttl);
        r.setFlushCache(false);
        return r;
    };
    // The 600 s record's first point is near 300 s and the 300 s record's is near 150 s, so
    // nextTrigger moves to the second entry even though it was added later.
    cache.addRecord(record("long.local.", "198.18.0.2", 600));
    cache.addRecord(record("long.local.", "198.18.0.4", 300));
    QCOMPARE(priv(cache)->nextTrigger, priv(cache)->entries.at(1).triggers.first());
    // The 2 s record's first point is 1 s plus an r of at most 19 ms, so the timer has at most
    // about 1020 ms left.
    cache.addRecord(record("short.local.", "198.18.0.3", 2));
    QCOMPARE(priv(cache)->nextTrigger, priv(cache)->entries.at(2).triggers.first());
    QVERIFY2(priv(cache)->timer.remainingTime() <= 1020,
             qPrintable(QString::number(priv(cache)->timer.remainingTime())));
    // And the notice comes then: the refresh point at 1 s.
    QTRY_COMPARE_WITH_TIMEOUT(queries.count(), 1, 2000);
    // Within 2 s only the short.local. point has come due.
    QCOMPARE(queries.first().first().value<Record>().name(), QByteArray("short.local."));
}

// After a timer run the next one is due at the earliest point left among all
// entries: a short-lived record beside a long-lived one is still asked for
// and expires on time, not at the long one's first refresh point.
void tst_Cache::timerRunArmsTheEarliestPointLeft()
{
    Cache cache;
    QObject resolver;
    cache.setInterest(&resolver, {}, {"long.local.", "short.local."});
    QSignalSpy queries(&cache, &Cache::shouldQuery);
    QSignalSpy expired(&cache, &Cache::recordExpired);
    cache.addRecord(Fixture::address("long.local.", "198.18.0.2", 600));
    cache.addRecord(Fixture::address("short.local.", "198.18.0.3", 2));
    CachePrivate *d = priv(cache);
    // The short record's first refresh point has come, the long one's not.
    d->entries[1].triggers.first() = QDateTime::currentDateTimeUtc().addMSecs(-1);
    // onTimeout is called directly, as the timer would call it: it handles the point now in the
    // past and arms the timer again.
    d->onTimeout();
    QCOMPARE(queries.count(), 1);
    QCOMPARE(queries.first().first().value<Record>().name(), QByteArray("short.local."));
    // nextTrigger must be the short entry's first trigger that is still pending, which is earlier
    // than anything of the 600 s record.
    QCOMPARE(d->nextTrigger, d->entries.at(1).triggers.first());
    QVERIFY(d->timer.isActive());
    // The short record expires 2 s after its add, so no more than 2000 ms can remain on the timer.
    QVERIFY2(d->timer.remainingTime() <= 2000,
             qPrintable(QString::number(d->timer.remainingTime())));
    // Its expiry comes by the timer, with notices of its later points before
    // it (a late machine may fold them into one, or into the expiry).
    QTRY_COMPARE_WITH_TIMEOUT(expired.count(), 1, 5000);
    QCOMPARE(expired.first().first().value<Record>().name(), QByteArray("short.local."));
    // Every notice in the run is for the short record, because the long record's first point is
    // minutes away.
    for (const QList<QVariant> &signal : qAsConst(queries))
        QCOMPARE(signal.first().value<Record>().name(), QByteArray("short.local."));
    Record kept;
    // The 600 s record is still cached after the short one has expired.
    QVERIFY(cache.lookupRecord("long.local.", A, kept));
}

void tst_Cache::lookups()
{
    Cache cache;
    const QByteArray full = "i._t._tcp.local.";
    // The cache holds three records: a PTR under the type name, and an SRV and a TXT under the
    // instance name.
    cache.addRecord(Fixture::ptr("_t._tcp.local.", "i"));
    cache.addRecord(Fixture::srv(full, "h.local.", 502));
    cache.addRecord(Fixture::txt(full, {}));
    QList<Record> all;
    // An empty name with ANY lists every entry, in insertion order.
    QVERIFY(cache.lookupRecords(QByteArray(), ANY, all));
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0].type(), quint16(PTR));
    QCOMPARE(all[2].type(), quint16(TXT));
    QList<Record> byName{Record()};
    // The instance name with ANY matches only the SRV and the TXT, and the count reaches 3 because
    // they are appended after the placeholder already in the list.
    QVERIFY(cache.lookupRecords(full, ANY, byName));
    QCOMPARE(byName.size(), 3); // appended, not replaced
    Record one;
    QVERIFY(cache.lookupRecord(full, SRV, one));
    QCOMPARE(one.port(), quint16(502));
    Record untouched;
    untouched.setName("keep");
    // A miss returns false and leaves the output record as it was.
    QVERIFY(!cache.lookupRecord(full, A, untouched));
    QCOMPARE(untouched.name(), QByteArray("keep"));
}

void tst_Cache::handlerMayClearCache()
{
    // Two unmatched goodbyes are stored as entries that fall due together. The first one's handler
    // clears the cache, which must stop the timer so that the second never fires.
    Cache cache;
    int calls = 0;
    connect(&cache, &Cache::recordExpired, &cache, [&](const Record &) {
        ++calls;
        cache.clear();
    });
    cache.addRecord(Fixture::goodbye(Fixture::address("a.local.", "198.18.0.2")));
    cache.addRecord(Fixture::goodbye(Fixture::address("b.local.", "198.18.0.3")));
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 1000);
    // Cleared inside the handler: no timer is left to fire for the second.
    QVERIFY(!priv(cache)->timer.isActive());
    QCOMPARE(calls, 1);
    QVERIFY(priv(cache)->entries.isEmpty());
}

void tst_Cache::neededRecords_data()
{
    // These rows are checked against an interest in type _t._tcp.local. and host h.local. The PTR
    // named as the type, an SRV or TXT named as one instance label in front of the type, and an A
    // or AAAA of the host are needed. Another type, an SRV named as the type itself, a name that
    // only shares trailing bytes without a label boundary, another host, and an NSEC are not.
    QTest::addColumn<Record>("record");
    QTest::addColumn<bool>("needed");
    const QByteArray type = "_t._tcp.local.";
    QTest::newRow("PTR of the type") << Fixture::ptr(type, "i") << true;
    QTest::newRow("SRV of an instance") << Fixture::srv("i." + type, "h.local.", 502) << true;
    QTest::newRow("TXT of an instance") << Fixture::txt("i." + type, {}) << true;
    QTest::newRow("A of a watched host") << Fixture::address("h.local.", "198.18.0.2") << true;
    QTest::newRow("AAAA of a watched host") << Fixture::address("h.local.", "fe80::2") << true;
    QTest::newRow("PTR of another type") << Fixture::ptr("_o._tcp.local.", "i") << false;
    QTest::newRow("SRV of another type")
            << Fixture::srv("i._o._tcp.local.", "h.local.", 502) << false;
    QTest::newRow("SRV named as the type itself") << Fixture::srv(type, "h.local.", 502) << false;
    QTest::newRow("type only as a name's tail")
            << Fixture::srv("i.x_t._tcp.local.", "h.local.", 502) << false;
    QTest::newRow("A of another host") << Fixture::address("o.local.", "198.18.0.3") << false;
    Record nsec;
    nsec.setName("i." + type);
    nsec.setType(NSEC);
    QTest::newRow("NSEC of an instance") << nsec << false;
}

void tst_Cache::neededRecords()
{
    QFETCH(Record, record);
    QFETCH(bool, needed);
    Cache cache;
    QObject browser;
    // The QObject only serves as the owner key of the interest, and it lives until the end of the
    // test.
    cache.setInterest(&browser, {"_t._tcp.local."}, {"h.local."});
    QCOMPARE(cache.isNeeded(record), needed);
}

// A browser of the service type enumeration needs the records of every
// service type, and the cache asks for them at their refresh points.
void tst_Cache::enumerationNeedsEveryService_data()
{
    QTest::addColumn<Record>("record");
    QTest::addColumn<bool>("needed");
    const QByteArray other = "_o._tcp.local.";
    Record typePtr;
    // This PTR under the enumeration name points at another service type. Under the enumeration
    // interest, records of that other type count as needed too.
    typePtr.setName(MdnsServiceTypeEnumeration);
    typePtr.setType(PTR);
    typePtr.setTtl(4500);
    typePtr.setTarget(other);
    QTest::newRow("PTR of the enumeration") << typePtr << true;
    QTest::newRow("PTR of any type") << Fixture::ptr(other, "i") << true;
    QTest::newRow("SRV of an instance of any type")
            << Fixture::srv("i." + other, "h.local.", 502) << true;
    QTest::newRow("TXT of an instance of any type") << Fixture::txt("i." + other, {}) << true;
    QTest::newRow("A of a host") << Fixture::address("h.local.", "198.18.0.2") << false;
    Record nsec;
    nsec.setName("i." + other);
    nsec.setType(NSEC);
    QTest::newRow("NSEC of an instance") << nsec << false;
}

void tst_Cache::enumerationNeedsEveryService()
{
    QFETCH(Record, record);
    QFETCH(bool, needed);
    // isServiceRecord, with the enumeration name as the type, must agree with isNeeded under the
    // same interest.
    QCOMPARE(Cache::isServiceRecord(record, MdnsServiceTypeEnumeration), needed);
    Cache cache;
    QObject browser;
    cache.setInterest(&browser, {MdnsServiceTypeEnumeration}, {});
    QCOMPARE(cache.isNeeded(record), needed);
    QSignalSpy queries(&cache, &Cache::shouldQuery);
    cache.addRecord(record);
    // Moving the first trigger into the past and running onTimeout shows that a needed record is
    // asked for at once and an unneeded one never is.
    priv(cache)->entries.first().triggers.first() = QDateTime::currentDateTimeUtc().addMSecs(-1);
    priv(cache)->onTimeout();
    QCOMPARE(queries.count(), needed ? 1 : 0);
}

void tst_Cache::unneededRecordIsNotRefreshed()
{
    // With no interest at all, the 1 s record passes its refresh points silently, and only its
    // expiry is signalled.
    Cache cache;
    QSignalSpy queries(&cache, &Cache::shouldQuery);
    QSignalSpy expired(&cache, &Cache::recordExpired);
    cache.addRecord(Fixture::address("x.local.", "198.18.0.9", 1));
    QTRY_COMPARE_WITH_TIMEOUT(expired.count(), 1, 3000);
    QCOMPARE(queries.count(), 0);
}

void tst_Cache::interestEndsWithItsOwner()
{
    // Interests are kept per owner object. Calling setInterest again replaces that owner's sets,
    // and destroying the owner withdraws its interest, while other owners' interests stand.
    Cache cache;
    const Record host = Fixture::address("h.local.", "198.18.0.2");
    const Record pointer = Fixture::ptr("_t._tcp.local.", "i");
    QVERIFY(!cache.isNeeded(host));
    auto resolver = std::make_unique<QObject>();
    auto browser = std::make_unique<QObject>();
    cache.setInterest(resolver.get(), {}, {"h.local."});
    cache.setInterest(browser.get(), {"_t._tcp.local."}, {"h.local."});
    QVERIFY(cache.isNeeded(host));
    resolver.reset();
    QVERIFY(cache.isNeeded(host)); // the browser still needs it
    cache.setInterest(browser.get(), {"_t._tcp.local."}, {});
    QVERIFY(!cache.isNeeded(host));
    QVERIFY(cache.isNeeded(pointer));
    browser.reset();
    QVERIFY(!cache.isNeeded(pointer));
}

void tst_Cache::fullCacheDropsUnneededFirst()
{
    // With maxEntries lowered to 20, the four needed records of one instance plus 40 foreign
    // addresses make 44. The 24 oldest foreign records go, oldest first, and the needed four stay;
    // of the foreign ones, other-24 to other-39 remain.
    Cache cache;
    priv(cache)->maxEntries = 20;
    QObject browser;
    const QByteArray type = "_t._tcp.local.";
    const QByteArray full = "i." + type;
    cache.setInterest(&browser, {type}, {"h.local."});
    QSignalSpy expired(&cache, &Cache::recordExpired);
    const QList<Record> module{Fixture::ptr(type, "i"), Fixture::srv(full, "h.local.", 502),
                               Fixture::txt(full, {}), Fixture::address("h.local.", "198.18.0.2")};
    for (const Record &r : module)
        cache.addRecord(r);
    for (int i = 0; i < 40; ++i) {
        cache.addRecord(Fixture::address("other-" + QByteArray::number(i) + ".local.",
                                         QHostAddress(quint32(0xc6120100 + i)).toString()));
    }
    QCOMPARE(priv(cache)->entries.size(), 20);
    for (const Record &r : module) {
        Record found;
        QVERIFY2(cache.lookupRecord(r.name(), r.type(), found), r.name().constData());
    }
    // The oldest foreign records made room, each told as gone.
    QCOMPARE(expired.count(), 24);
    for (const QList<QVariant> &signal : qAsConst(expired))
        QVERIFY(signal.first().value<Record>().name().startsWith("other-"));
    QCOMPARE(expired.first().first().value<Record>().name(), QByteArray("other-0.local."));
    QCOMPARE(priv(cache)->entries.last().record.name(), QByteArray("other-39.local."));
}

void tst_Cache::fullOfNeededRecordsStoresNoMore()
{
    Cache cache;
    // With maxEntries at 4 and maxNeededEntries at 6, needed records may fill past the first bound
    // up to the second, so all six PTRs are stored.
    priv(cache)->maxEntries = 4;
    priv(cache)->maxNeededEntries = 6;
    QObject browser;
    const QByteArray type = "_t._tcp.local.";
    cache.setInterest(&browser, {type}, {});
    QSignalSpy expired(&cache, &Cache::recordExpired);
    for (int i = 0; i < 6; ++i)
        cache.addRecord(Fixture::ptr(type, "i" + QByteArray::number(i)));
    QCOMPARE(priv(cache)->entries.size(), 6);
    // Past both bounds neither a needed nor a foreign record gets in, and no
    // needed one is dropped for it.
    cache.addRecord(Fixture::ptr(type, "i6"));
    cache.addRecord(Fixture::address("other.local.", "198.18.0.9"));
    QCOMPARE(priv(cache)->entries.size(), 6);
    QList<Record> pointers;
    QVERIFY(cache.lookupRecords(type, PTR, pointers));
    QCOMPARE(pointers.size(), 6);
    QCOMPARE(pointers.last().target(), "i5." + type);
    QCOMPARE(expired.count(), 0);
    // A record already cached is still renewed in place.
    cache.addRecord(Fixture::ptr(type, "i0"));
    QCOMPARE(priv(cache)->entries.size(), 6);
    // The renewed i0 takes the last place, and the other five keep theirs.
    QCOMPARE(priv(cache)->entries.last().record.target(), "i0." + type);
}

void tst_Cache::fullCacheDropsWhatIsNoLongerNeeded_data()
{
    QTest::addColumn<bool>("ownerDestroyed");
    QTest::newRow("interest changed") << false;
    QTest::newRow("owner destroyed") << true;
}

void tst_Cache::fullCacheDropsWhatIsNoLongerNeeded()
{
    QFETCH(bool, ownerDestroyed);
    Cache cache;
    // Only maxEntries is lowered. Four needed PTRs fill the cache, so a foreign record is turned
    // away, since no unneeded entry can make room.
    priv(cache)->maxEntries = 4;
    const QByteArray type = "_t._tcp.local.";
    auto browser = std::make_unique<QObject>();
    cache.setInterest(browser.get(), {type}, {});
    QSignalSpy expired(&cache, &Cache::recordExpired);
    for (int i = 0; i < 4; ++i)
        cache.addRecord(Fixture::ptr(type, "i" + QByteArray::number(i)));
    // Full of needed records: a foreign one finds no room.
    cache.addRecord(Fixture::address("other-1.local.", "198.18.0.9"));
    QCOMPARE(priv(cache)->entries.size(), 4);
    QCOMPARE(expired.count(), 0);
    // Once nobody needs them, the oldest makes room.
    if (ownerDestroyed)
        browser.reset();
    else
        cache.setInterest(browser.get(), {}, {});
    // Now no entry is needed, so the oldest entry, i0, is dropped with a signal, and other-2 takes
    // the end.
    cache.addRecord(Fixture::address("other-2.local.", "198.18.0.10"));
    QCOMPARE(expired.count(), 1);
    QCOMPARE(expired.first().first().value<Record>().target(), "i0." + type);
    QCOMPARE(priv(cache)->entries.size(), 4);
    QCOMPARE(priv(cache)->entries.last().record.name(), QByteArray("other-2.local."));
    // The index must have lost i0's id when that entry was dropped.
    QVERIFY(lookupsAgreeWithEntries(cache));
}

void tst_Cache::replacementKeepsOrder_data()
{
    // kept gives the expected entries, in order, as indexes into added. expired is the expected
    // number of recordExpired signals.
    QTest::addColumn<QList<Record>>("added");
    QTest::addColumn<QList<int>>("kept"); // the entries, as indexes into added
    QTest::addColumn<int>("expired");
    const QByteArray type = "_t._tcp.local.";
    const QByteArray full = "i." + type;
    // text builds TXT records with one instance name that differ only in the value of k. A flush
    // bit and a TTL are optional, and the rows with TTL 0 are the goodbyes.
    const auto text = [&](const QByteArray &value, bool flush = false, quint32 ttl = 4500) {
        return Fixture::txt(full, {{"k", value}}, flush, ttl);
    };
    const Record host = Fixture::address("h.local.", "198.18.0.2");
    const Record pointer = Fixture::ptr(type, "i");
    // The flushing text5 removes text1 to text4 (indexes 0, 2, 4 and 5) and goes to the end. host
    // and pointer keep their relative order, and the flushed records send no signal.
    QTest::newRow("flush replaces many of one name and type, the rest keep their order")
            << QList<Record>{text("1"), host,      text("2"),      pointer,
                             text("3"), text("4"), text("5", true)}
            << QList<int>{1, 3, 6} << 0;
    // The second SRV takes the first one's place at the end, while the two TXT records of the same
    // name stay where they were.
    QTest::newRow("flush leaves another type of the same name")
            << QList<Record>{text("1"), Fixture::srv(full, "h.local.", 502), text("2"),
                             Fixture::srv(full, "g.local.", 503)}
            << QList<int>{0, 2, 3} << 0;
    // The ptr b with TTL 120 equals the cached b, so b's entry goes and the new record is appended
    // after c.
    QTest::newRow("equal record moves to the end, the others of its name stay")
            << QList<Record>{Fixture::ptr(type, "a"), Fixture::ptr(type, "b"), host,
                             Fixture::ptr(type, "c"), Fixture::ptr(type, "b", 120)}
            << QList<int>{0, 2, 3, 4} << 0;
    // The flushing goodbye removes only text1, the first TXT of that name, and signals it. The
    // goodbye itself is not stored, and text2 and text3 remain.
    QTest::newRow("goodbye with flush ends at its first match")
            << QList<Record>{text("1"), host, text("2"), text("3"), text("9", true, 0)}
            << QList<int>{1, 2, 3} << 1;
    // Without the flush bit, the goodbye removes only the equal text2.
    QTest::newRow("goodbye takes only its equal among many")
            << QList<Record>{text("1"), text("2"), text("3"), text("2", false, 0)}
            << QList<int>{0, 2} << 1;
    // The goodbye removes text1, and the text1 added after it is a new entry, placed after host.
    QTest::newRow("record after a goodbye goes to the end")
            << QList<Record>{text("1"), text("2"), host, text("1", false, 0), text("1")}
            << QList<int>{1, 2, 4} << 1;
}

void tst_Cache::replacementKeepsOrder()
{
    // The test checks, in turn, the entries, the number of expiries, the index, and the full
    // look-up.
    QFETCH(QList<Record>, added);
    QFETCH(QList<int>, kept);
    QFETCH(int, expired);
    Cache cache;
    QSignalSpy expiredSpy(&cache, &Cache::recordExpired);
    for (const Record &record : qAsConst(added))
        cache.addRecord(record);
    QList<Record> entries;
    for (const CachePrivate::Entry &entry : qAsConst(priv(cache)->entries))
        entries.append(entry.record);
    QList<Record> expected;
    for (int i : qAsConst(kept))
        expected.append(added.at(i));
    QCOMPARE(entries, expected);
    QCOMPARE(expiredSpy.count(), expired);
    QVERIFY(lookupsAgreeWithEntries(cache));
    QList<Record> all;
    cache.lookupRecords(QByteArray(), ANY, all);
    QCOMPARE(all, expected);
}

void tst_Cache::expiryHandlerMayAddRecords()
{
    Cache cache;
    // With TTL 0, each record falls due right after its add, within its offset r.
    const Record a = Fixture::address("a.local.", "198.18.0.2", 0);
    const Record b = Fixture::address("b.local.", "198.18.0.3", 0);
    const Record c = Fixture::address("c.local.", "198.18.0.4", 0);
    const Record newA = Fixture::address("a.local.", "198.18.0.12");
    Record renewedB = b;
    renewedB.setTtl(120);
    const Record other = Fixture::address("d.local.", "198.18.0.5");
    QList<Record> expired;
    bool stillCached = true;
    // While the timer's run goes through the three, each handler finds its
    // record still cached and changes the cache: a flushing record of the
    // same name and type, the same record renewed, another name.
    connect(&cache, &Cache::recordExpired, &cache, [&](const Record &record) {
        Record found;
        // stillCached becomes false if any handler finds its record gone or changed, so each
        // expiring record must still be cached while its own signal is handled.
        stillCached = stillCached && cache.lookupRecord(record.name(), record.type(), found)
                && found == record;
        expired.append(record);
        if (record == a)
            cache.addRecord(newA);
        else if (record == b)
            cache.addRecord(renewedB);
        else
            cache.addRecord(other);
    });
    for (const Record &r : {a, b, c})
        cache.addRecord(r);
    // Past every record's offset r, so that one timer run expires all three.
    QThread::msleep(30);
    // A single run handles all three records, in the order they were added, even though each
    // handler changes the entries under it.
    QTRY_COMPARE_WITH_TIMEOUT(expired.size(), 3, 1000);
    QVERIFY(stillCached);
    QCOMPARE(expired, (QList<Record>{a, b, c}));
    QList<Record> left;
    cache.lookupRecords(QByteArray(), ANY, left);
    // newA replaced a by flush, renewedB took b's place as an equal record, and other is new. The
    // resulting order follows the adds made by the handlers.
    QCOMPARE(left, (QList<Record>{newA, renewedB, other}));
    QCOMPARE(left.at(1).ttl(), 120u);
    QVERIFY(lookupsAgreeWithEntries(cache));
    // The new records have nonzero TTLs and keep the timer armed.
    QVERIFY(priv(cache)->timer.isActive());
}

void tst_Cache::goodbyeHandlerMayAddRecords()
{
    // The goodbye for i1 removes it synchronously inside addRecord, and the handler adds i3 during
    // that same call. The index must still match the entries, and again after clear and a fresh
    // add, which shows that clear empties the index along with the entries.
    Cache cache;
    const QByteArray type = "_t._tcp.local.";
    connect(&cache, &Cache::recordExpired, &cache, [&](const Record &record) {
        if (record.target() == "i1." + type)
            cache.addRecord(Fixture::ptr(type, "i3"));
    });
    for (const char *instance : {"i1", "i2"})
        cache.addRecord(Fixture::ptr(type, instance));
    cache.addRecord(Fixture::goodbye(Fixture::ptr(type, "i1")));
    QList<Record> pointers;
    QVERIFY(cache.lookupRecords(type, PTR, pointers));
    QCOMPARE(pointers, (QList<Record>{Fixture::ptr(type, "i2"), Fixture::ptr(type, "i3")}));
    QVERIFY(lookupsAgreeWithEntries(cache));
    cache.clear();
    cache.addRecord(Fixture::ptr(type, "i2"));
    QVERIFY(lookupsAgreeWithEntries(cache));
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which gives the cache timer and the QTRY waits an
// event loop.
QTEST_GUILESS_MAIN(tst_Cache)
#include "tst_cache.moc"
