// When the browser's queries leave, as they go out: the pauses between
// them, at their real pace. A test of its own, as the back-off takes 17 s.
#include "mdns/browser.h"
#include "mdns/cache.h"
#include "mdns/dns.h"

#include "fakeserver.h"
#include "tests/peers/machinelateness.h"
#include "tests/peers/peerwait.h"

#include <QtTest>
#include <memory>

using namespace Mdns;
using namespace Fixture;

namespace {

const QByteArray type = "_orbeta-tessal-mb._tcp.local.";

QStringList questions(const Message &m)
{
    QStringList out;
    for (const Query &q : m.queries())
        out << QString::fromUtf8(q.name()) + QLatin1Char('/') + QString::number(q.type());
    return out;
}

} // namespace

class tst_BrowserBackoff : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void queriesBackOffToFiveSeconds();
    void restartBacksOffFromOneSecond();

private:
    // Waits for the next browse query after those sent so far and tells
    // what is wrong unless it alone left pauseMs after the one before; gives
    // up once twice the pause has gone by without it.
    QString nextQueryAfter(int pauseMs);

    // Runs from before the browser's first query: how late the machine
    // served this process while the browser's timers ran.
    std::unique_ptr<MachineLateness> lateness;
    std::unique_ptr<FakeServer> server;
    std::unique_ptr<Cache> cache;
    std::unique_ptr<Browser> browser;
};

void tst_BrowserBackoff::init()
{
    lateness = std::make_unique<MachineLateness>();
    server = std::make_unique<FakeServer>();
    cache = std::make_unique<Cache>();
    browser = std::make_unique<Browser>(server.get(), type, cache.get());
}

void tst_BrowserBackoff::cleanup()
{
    browser.reset();
    cache.reset();
    server.reset();
    lateness.reset();
}

QString tst_BrowserBackoff::nextQueryAfter(int pauseMs)
{
    const int sent = server->sent.size();
    if (sent == 0)
        return QStringLiteral("no query before");
    const qint64 before = MachineLateness::atMs(server->clock, server->sentAtMs.last());
    // A coarse timer may fire 5 % early (a millisecond more, as both it and
    // the times here count whole ones), and late by what the slack allows
    // (more where the build is slower) and by what the machine kept this
    // process from running meanwhile.
    const qint64 slack = PeerWait::scaledMs(300, 1000);
    const QDeadlineTimer until = PeerWait::deadline();
    (void)QTest::qWaitFor(
            [&] {
                const qint64 now = MachineLateness::nowMs();
                return server->sent.size() > sent || until.hasExpired()
                        || now - before > lateness->allowedMs(2 * pauseMs + slack, before, now);
            },
            PeerWait::remainingMs());
    if (server->sent.size() == sent) {
        const qint64 now = MachineLateness::nowMs();
        return QStringLiteral("no query %1 ms after the last one, where one was due after %2 ms; "
                              "%3")
                .arg(now - before)
                .arg(pauseMs)
                .arg(lateness->describe(before, now));
    }
    const Message query = server->sent.at(sent);
    if (server->sent.size() > sent + 1 || query.isResponse()
        || questions(query) != QStringList{QString::fromUtf8(type) + "/12"}) {
        return QStringLiteral("%1 messages where one browse query was due, the first asking %2")
                .arg(server->sent.size() - sent)
                .arg(questions(query).join(QLatin1Char(' ')));
    }
    const qint64 at = MachineLateness::atMs(server->clock, server->sentAtMs.at(sent));
    const qint64 pause = at - before;
    if (pause < pauseMs * 95 / 100 - 1
        || pause > lateness->allowedMs(pauseMs + slack, before, at)) {
        return QStringLiteral("%1 ms after the last query, where %2 ms were due; %3")
                .arg(pause)
                .arg(pauseMs)
                .arg(lateness->describe(before, at));
    }
    return QString();
}

// The first query leaves at once; the pause then doubles from 1 s and stays
// at 5 s: queries at 0, 1, 3, 7, 12 and 17 s.
void tst_BrowserBackoff::queriesBackOffToFiveSeconds()
{
    QCOMPARE(server->sent.size(), 1);
    QCOMPARE(questions(server->sent.first()), QStringList{QString::fromUtf8(type) + "/12"});
    for (const int pauseMs : {1000, 2000, 4000, 5000, 5000}) {
        const QString wrong = nextQueryAfter(pauseMs);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

// A restart queries at once and backs off from 1 s again, wherever the
// pause had come to.
void tst_BrowserBackoff::restartBacksOffFromOneSecond()
{
    // The pause has come to 2 s.
    const QString first = nextQueryAfter(1000);
    QVERIFY2(first.isEmpty(), qPrintable(first));
    const int sent = server->sent.size();
    browser->restart();
    QCOMPARE(server->sent.size(), sent + 1);
    QCOMPARE(questions(server->sent.last()), QStringList{QString::fromUtf8(type) + "/12"});
    for (const int pauseMs : {1000, 2000}) {
        const QString wrong = nextQueryAfter(pauseMs);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
}

QTEST_GUILESS_MAIN(tst_BrowserBackoff)
#include "tst_browserbackoff.moc"
