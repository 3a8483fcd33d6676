/*
 * Tests that a Resolver for one host name asks its server for the host's A and AAAA records,
 * reports each learnt address through the resolved signal, and stops asking once answered.
 * Resolvers of one host on one server share a single question kept by
 * ResolverQuestions::of(&server), which asks again on a timer whose pause doubles from 1 s up to
 * an hour and which ends with the host's last resolver. A Cache, when given, has its records sent
 * with the first question and reported at the next turn of the event loop; the resolver stores
 * address answers in it and keeps the host's addresses needed while it lives.
 */
#include "mdns/cache.h"
#include "mdns/dns.h"
#include "mdns/resolver.h"
#include "mdns/resolver_p.h"

#include "fakeserver.h"
#include "tests/peers/peerwait.h"

#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace Mdns;
using namespace Fixture;

namespace {

const QByteArray host = "tessal-7.local.";

// Collects every reported address as text.
struct Reports
{
    // The connection has no receiver object, so the lambda keeps this for as long as the resolver
    // lives; a Reports must not go away while its resolver may still emit.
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
    void pauseDoublesUpToAnHour();
    void oneQuestionPerHost();
    void otherRecordsOfTheHostIgnored();
    void hostsAddressesNeededWhileAsked();
    void lastResolverGoneEndsTheQuestion();
};

namespace {

// The tests call this again and again and expect the same state each time, such as a
// firstIntervalMs set before any resolver exists.
ResolverQuestions *questionsOf(FakeServer &server)
{
    return ResolverQuestions::of(&server);
}

} // namespace

void tst_Resolver::asksAtOnceAndReportsCached()
{
    FakeServer server;
    Cache cache;
    cache.addRecord(address(host, "fe80::7"));
    cache.addRecord(address(host, "198.18.0.7"));
    Resolver resolver(&server, host, &cache);
    Reports resolved(&resolver);
    // The question goes out from the constructor itself, before any event loop runs.
    QCOMPARE(server.sent.size(), 1);
    const Message question = server.sent.first();
    QCOMPARE(question.queries().size(), 2);
    QCOMPARE(question.queries().at(0).type(), quint16(A));
    QCOMPARE(question.queries().at(1).type(), quint16(AAAA));
    QCOMPARE(question.queries().at(0).name(), host);
    QCOMPARE(question.records().size(), 2);
    QCOMPARE(question.records().at(0).type(), quint16(A));
    // Cached addresses are not reported from inside the constructor.
    QCOMPARE(resolved.count(), 0);
    // Told at the next turn of the event loop.
    QVERIFY(PeerWait::runDue(0));
    QCOMPARE(resolved.count(), 2);
    // A before AAAA, though fe80::7 went into the cache first.
    QCOMPARE(resolved.list, (QStringList{"198.18.0.7", "fe80::7"}));

    // The first response that carries them reports them again, once.
    server.deliver(response({address(host, "198.18.0.7"), address(host, "fe80::7")}));
    server.deliver(response({address(host, "198.18.0.7")}));
    QCOMPARE(resolved.list, (QStringList{"198.18.0.7", "fe80::7", "198.18.0.7", "fe80::7"}));
}

void tst_Resolver::responseReportsEachAddressOnce()
{
    FakeServer server;
    // Without a cache only responses can report.
    Resolver resolver(&server, host, nullptr);
    Reports resolved(&resolver);
    // The same address twice in one response is reported once.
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
    // The look-up of the cache has run.
    QVERIFY(PeerWait::runDue(0));
    QCOMPARE(resolved.count(), 0);
    QList<Record> cached;
    QVERIFY(!cache.lookupRecords(QByteArray(), ANY, cached));
}

// The schedule at a tenth of its real pace: asked at once, after 100 ms,
// then 200 ms later, and no more once answered.
void tst_Resolver::asksAgainUntilAnswered()
{
    FakeServer server;
    // Set before the resolver is made, so the first pause is 100 ms instead of 1000.
    questionsOf(server)->firstIntervalMs = 100;
    QElapsedTimer clock;
    clock.start();
    Resolver resolver(&server, host, nullptr);
    QCOMPARE(server.sent.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(server.sent.size(), 2, 2000);
    // 90 rather than 100 leaves room for timer slack.
    QVERIFY(clock.elapsed() >= 90);
    QTRY_COMPARE_WITH_TIMEOUT(server.sent.size(), 3, 3000);
    // 100 ms plus 200 ms gives 300; 280 again allows for slack.
    QVERIFY(clock.elapsed() >= 280);
    QCOMPARE(server.sent.last().queries().size(), 2);
    server.deliver(response({address(host, "198.18.0.7")}));
    QVERIFY(!questionsOf(server)->isAsking(host));
    // The timer that asks again is a child of the server.
    QVERIFY(server.findChildren<QTimer *>().isEmpty()); // nothing left to ask again
    QCOMPARE(server.sent.size(), 3);
}

void tst_Resolver::cachedAnswerStopsAsking()
{
    FakeServer server;
    Cache cache;
    cache.addRecord(address(host, "198.18.0.7"));
    Resolver resolver(&server, host, &cache);
    // Still asking right after construction, even with the answer cached.
    QVERIFY(questionsOf(server)->isAsking(host));
    // Once the cache has been looked at, at the next turn of the event loop.
    QVERIFY(PeerWait::runDue(0));
    QVERIFY(!questionsOf(server)->isAsking(host));
    QCOMPARE(server.sent.size(), 1);
}

void tst_Resolver::pauseDoublesUpToAnHour()
{
    FakeServer server;
    Resolver resolver(&server, host, nullptr);
    ResolverQuestions *questions = questionsOf(server);
    // Worked: 1000 doubled eleven times is 2048000; the next doubling, 4096000, exceeds an hour,
    // so the pause stays 3600000.
    QList<int> pauses{questions->intervalMs(host)};
    for (int i = 0; i < 14; ++i) {
        questions->askAgain(host);
        pauses << questions->intervalMs(host);
    }
    QCOMPARE(pauses,
             (QList<int>{1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 512000,
                         1024000, 2048000, 3600000, 3600000, 3600000}));
    // One question from the constructor plus one for each of the 14 calls.
    QCOMPARE(server.sent.size(), 15);
}

void tst_Resolver::oneQuestionPerHost()
{
    FakeServer server;
    Cache cache;
    ResolverQuestions *questions = questionsOf(server);
    // Held by pointer so it can be destroyed half-way through.
    auto first = std::make_unique<Resolver>(&server, host, &cache);
    Resolver second(&server, host, &cache);
    // The second resolver of the same host sends nothing more.
    QCOMPARE(server.sent.size(), 1);
    questions->askAgain(host);
    // One message per asking again, not one per resolver.
    QCOMPARE(server.sent.size(), 2);
    Resolver other(&server, "nola-1.local.", &cache);
    // A different host gets its own question at once.
    QCOMPARE(server.sent.size(), 3);
    QCOMPARE(server.sent.last().queries().first().name(), QByteArray("nola-1.local."));

    // The question outlives the resolver that asked it first.
    first.reset();
    QVERIFY(questions->isAsking(host));
    questions->askAgain(host);
    QCOMPARE(server.sent.size(), 4);
    QCOMPARE(server.sent.last().queries().first().name(), host);

    Reports resolved(&second);
    server.deliver(response({address(host, "198.18.0.7")}));
    QCOMPARE(resolved.list, QStringList{"198.18.0.7"});
    // The answer ends only this host's question.
    QVERIFY(!questions->isAsking(host));
    QVERIFY(questions->isAsking("nola-1.local."));
}

// Only address records answer: another record of the host's name is
// neither reported nor cached by the resolver.
void tst_Resolver::otherRecordsOfTheHostIgnored()
{
    FakeServer server;
    Cache cache;
    Resolver resolver(&server, host, &cache);
    Reports resolved(&resolver);
    QVERIFY(PeerWait::runDue(0)); // the look-up of the cache has run
    // TXT and SRV records of the host's own name.
    server.deliver(response({txt(host, {{"k", QByteArray("v")}}), srv(host, "other.local.", 80)}));
    QCOMPARE(resolved.count(), 0);
    QList<Record> cached;
    QVERIFY(!cache.lookupRecords(QByteArray(), ANY, cached));
    // No address came, so the host is still asked for.
    QVERIFY(ResolverQuestions::of(&server)->isAsking(host));
    server.deliver(response({address(host, "fe80::7"), address(host, "198.18.0.7")}));
    // Reported in the response's order, AAAA first here.
    QCOMPARE(resolved.list, (QStringList{"fe80::7", "198.18.0.7"}));
    QVERIFY(cache.lookupRecords(host, ANY, cached));
    QCOMPARE(cached.size(), 2);
}

// The host's addresses are kept fresh for as long as a resolver of it lives.
void tst_Resolver::hostsAddressesNeededWhileAsked()
{
    FakeServer server;
    Cache cache;
    const Record a = address(host, "198.18.0.7");
    const Record aaaa = address(host, "fe80::7");
    QVERIFY(!cache.isNeeded(a));
    auto resolver = std::make_unique<Resolver>(&server, host, &cache);
    // The cache is empty, yet both of the host's addresses count as needed.
    QVERIFY(cache.isNeeded(a));
    QVERIFY(cache.isNeeded(aaaa));
    QVERIFY(!cache.isNeeded(address("other.local.", "198.18.0.7")));
    resolver.reset();
    // Destroying the resolver releases them.
    QVERIFY(!cache.isNeeded(a));
    QVERIFY(!cache.isNeeded(aaaa));
}

// Once nobody waits for a host, it is not asked for any more, at once.
void tst_Resolver::lastResolverGoneEndsTheQuestion()
{
    FakeServer server;
    Cache cache;
    ResolverQuestions *questions = questionsOf(server);
    auto first = std::make_unique<Resolver>(&server, host, &cache);
    auto second = std::make_unique<Resolver>(&server, host, &cache);
    first.reset();
    QVERIFY(questions->isAsking(host));
    // Losing one of two resolvers leaves the pause at its first value.
    QCOMPARE(questions->intervalMs(host), 1000);
    second.reset();
    QVERIFY(!questions->isAsking(host));
    // A host no longer asked for has pause 0.
    QCOMPARE(questions->intervalMs(host), 0);
    QVERIFY(server.findChildren<QTimer *>().isEmpty());
    questions->askAgain(host);
    // Asking again for an ended host sends nothing; the single message is the constructor's.
    QCOMPARE(server.sent.size(), 1);
}

QTEST_GUILESS_MAIN(tst_Resolver)
#include "tst_resolver.moc"
