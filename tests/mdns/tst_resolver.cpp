#include "mdns/cache.h"
#include "mdns/dns.h"
#include "mdns/resolver.h"

#include "fakeserver.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Mdns;
using namespace Fixture;

namespace {

const QByteArray host = "tessal-7.local.";

// Collects every reported address as text.
struct Reports
{
    explicit Reports(Resolver *resolver)
    {
        QObject::connect(resolver, &Resolver::resolved,
                         [this](const QHostAddress &a) { list << a.toString(); });
    }
    int count() const { return list.size(); }
    QStringList list;
};

} // namespace

class tst_Resolver : public QObject
{
    Q_OBJECT

private slots:
    void asksAtOnceAndReportsCached();
    void responseReportsEachAddressOnce();
    void otherHostIgnored();
    void asksAgainUntilAnswered();
    void cachedAnswerStopsAsking();
};

void tst_Resolver::asksAtOnceAndReportsCached()
{
    FakeServer server;
    Cache cache;
    cache.addRecord(address(host, "fe80::7"));
    cache.addRecord(address(host, "198.18.0.7"));
    Resolver resolver(&server, host, &cache);
    Reports resolved(&resolver);
    QCOMPARE(server.sent.size(), 1);
    const Message question = server.sent.first();
    QCOMPARE(question.queries().size(), 2);
    QCOMPARE(question.queries().at(0).type(), quint16(A));
    QCOMPARE(question.queries().at(1).type(), quint16(AAAA));
    QCOMPARE(question.queries().at(0).name(), host);
    QCOMPARE(question.records().size(), 2);
    QCOMPARE(question.records().at(0).type(), quint16(A));
    QCOMPARE(resolved.count(), 0);
    QTRY_COMPARE(resolved.count(), 2);
    QCOMPARE(resolved.list, (QStringList{"198.18.0.7", "fe80::7"}));

    // The first response that carries them reports them again, once.
    server.deliver(response({address(host, "198.18.0.7"), address(host, "fe80::7")}));
    server.deliver(response({address(host, "198.18.0.7")}));
    QCOMPARE(resolved.list, (QStringList{"198.18.0.7", "fe80::7", "198.18.0.7", "fe80::7"}));
}

void tst_Resolver::responseReportsEachAddressOnce()
{
    FakeServer server;
    Resolver resolver(&server, host, nullptr);
    Reports resolved(&resolver);
    server.deliver(response({address(host, "198.18.0.7"), address(host, "198.18.0.7")}));
    QCOMPARE(resolved.list, QStringList{"198.18.0.7"});
    Message question = response({address(host, "198.18.0.8")});
    question.setResponse(false);
    server.deliver(question);
    QCOMPARE(resolved.count(), 1);
}

void tst_Resolver::otherHostIgnored()
{
    FakeServer server;
    Cache cache;
    Resolver resolver(&server, host, &cache);
    Reports resolved(&resolver);
    server.deliver(response({address("other.local.", "198.18.0.9")}));
    QTest::qWait(20);
    QCOMPARE(resolved.count(), 0);
    QList<Record> cached;
    QVERIFY(!cache.lookupRecords(QByteArray(), ANY, cached));
}

void tst_Resolver::asksAgainUntilAnswered()
{
    FakeServer server;
    QElapsedTimer clock;
    clock.start();
    Resolver resolver(&server, host, nullptr);
    QCOMPARE(server.sent.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(server.sent.size(), 2, 2000);
    QVERIFY(clock.elapsed() >= 900);
    QTRY_COMPARE_WITH_TIMEOUT(server.sent.size(), 3, 3000);
    QVERIFY(clock.elapsed() >= 2800);
    server.deliver(response({address(host, "198.18.0.7")}));
    QTest::qWait(4500);
    QCOMPARE(server.sent.size(), 3);
}

void tst_Resolver::cachedAnswerStopsAsking()
{
    FakeServer server;
    Cache cache;
    cache.addRecord(address(host, "198.18.0.7"));
    Resolver resolver(&server, host, &cache);
    QTest::qWait(1500);
    QCOMPARE(server.sent.size(), 1);
}

QTEST_GUILESS_MAIN(tst_Resolver)
#include "tst_resolver.moc"
