// The OPC UA client sees its link to a real, independent server (node-opcua)
// end, in time: the silence limit, a subscription's lifetime, a server that
// goes.
#include "clienttesting.h"
#include "opcuatestproxy.h"
#include "opcuatestserver.h"
#include "statuscodetesting.h"

#include "opcua/client.h"
#include "opcua/subscriptionservices.h"
#include "tests/peers/machinelateness.h"
#include "tests/peers/peerwait.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace OpcUa;
using namespace ClientTesting;

class tst_ClientLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void serverGoneIsReportedAtOnce();
    void silentLinkBreaksAfterKeepAliveAndTimeOut();
    void subscriptionEndedByTheServerBreaksTheLink();

private:
    OpcUaTestServer m_server;
    // Killed by its test; launched once the first is ready, as node takes
    // seconds to come up.
    OpcUaTestServer m_gone;
};

void tst_ClientLink::initTestCase()
{
    const QString started = startServer(&m_server);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    QVERIFY2(m_gone.launch(R"([{"enabled":true,"rate":1000}])"), qPrintable(m_gone.error()));
}

void tst_ClientLink::serverGoneIsReportedAtOnce()
{
    OpcUaTestServer &server = m_gone;
    QVERIFY2(server.waitReady(), qPrintable(server.error()));
    Client client;
    QCOMPARE(client.connect(server.endpointUrl()), StatusCode(StatusCode::Good));
    SubscriptionInfo info;
    QCOMPARE(client.createSubscription(SubscriptionParameters(), &info),
             StatusCode(StatusCode::Good));
    QCOMPARE(client.runIterate(200), StatusCode(StatusCode::Good));
    server.kill();
    QElapsedTimer t;
    t.start();
    StatusCode st;
    const QDeadlineTimer until = PeerWait::deadline();
    while (st == StatusCode::Good && !until.hasExpired())
        st = client.runIterate(5000);
    // At once, not at the end of the iteration's 5 s.
    QVERIFY2(t.elapsed() < PeerWait::scaledMs(2000, 5000),
             qPrintable(QString::number(t.elapsed())));
    QCOMPARE(st, StatusCode(StatusCode::BadConnectionClosed));
    QVERIFY(!client.isConnected());
}

// A link that gives no Publish answer, not even a keep-alive, breaks once
// the subscription's keep-alive time and the client's time-out have passed
// since the last answer: not before, and not much later. A link with
// keep-alives only is alive however long it runs, also with keep-alives
// further apart than the time-out and a publishing interval.
void tst_ClientLink::silentLinkBreaksAfterKeepAliveAndTimeOut()
{
    ClientConfig config;
    config.timeoutMs = int(PeerWait::scaledMs(1000));
    Proxied s(m_server.port(), OpcUaTestProxy::Rules(), config);
    auto &[proxy, client] = s;
    SubscriptionParameters params = publishingEvery(100);
    params.maxKeepAliveCount = quint32((config.timeoutMs + 1000) / 100 + 1);
    SubscriptionInfo info;
    QCOMPARE(s.subscribe(params, &info), StatusCode(StatusCode::Good));
    const qint64 keepAliveMs
            = qint64(info.revisedPublishingInterval * info.revisedMaxKeepAliveCount);
    QVERIFY2(keepAliveMs >= config.timeoutMs + info.revisedPublishingInterval + 1000
                     && keepAliveMs < 20000,
             qPrintable(QStringLiteral("keep-alives %1 ms apart").arg(keepAliveMs)));
    const qint64 limitMs = keepAliveMs + config.timeoutMs;

    // Alive on keep-alives alone, over several of them and beyond the limit.
    QElapsedTimer live;
    live.start();
    while (live.elapsed() < limitMs + keepAliveMs) {
        const StatusCode st = client.runIterate(100);
        QVERIFY2(st == StatusCode::Good,
                 qPrintable(QStringLiteral("%1 after %2 ms on keep-alives %3 ms apart")
                                    .arg(st.toString())
                                    .arg(live.elapsed())
                                    .arg(keepAliveMs)));
    }
    QVERIFY2(proxy.publishAnswers() >= 2, qPrintable(QString::number(proxy.publishAnswers())));

    // Silent from right after an answer that the client takes only later.
    MachineLateness lateness;
    const int answers = proxy.publishAnswers();
    const QDeadlineTimer until = PeerWait::deadline();
    while (proxy.publishAnswers() == answers && !until.hasExpired())
        QThread::msleep(1);
    proxy.hang();
    const qint64 hungAt = MachineLateness::nowMs();
    StatusCode st;
    while (st == StatusCode::Good && !until.hasExpired())
        st = client.runIterate(100);
    const qint64 brokeAt = MachineLateness::nowMs();
    QCOMPARE(st, StatusCode(StatusCode::BadNoCommunication));
    const qint64 after = brokeAt - hungAt;
    QVERIFY2(after >= limitMs - 1
                     && after <= lateness.allowedMs(limitMs + PeerWait::scaledMs(500), hungAt,
                                                    brokeAt),
             qPrintable(QStringLiteral("broke %1 ms after the last answer, limit %2 ms; %3")
                                .arg(after)
                                .arg(limitMs)
                                .arg(lateness.describe(hungAt, brokeAt))));
    QVERIFY(!client.isConnected());
}

// A subscription the server ends, its lifetime run out while no Publish
// request reached it, is told by a Bad status change: the client breaks
// with that status instead of going on as if data were still to come.
void tst_ClientLink::subscriptionEndedByTheServerBreaksTheLink()
{
    // Silence alone must not break the link first.
    ClientConfig config;
    config.timeoutMs = 30000;
    Proxied s(m_server.port(), OpcUaTestProxy::Rules(), config);
    auto &[proxy, client] = s;
    SubscriptionParameters params = publishingEvery(50);
    params.maxKeepAliveCount = 1;
    params.lifetimeCount = 3;
    SubscriptionInfo info;
    QCOMPARE(s.subscribe(params, &info), StatusCode(StatusCode::Good));
    const qint64 lifetimeMs = qint64(info.revisedPublishingInterval * info.revisedLifetimeCount);
    QVERIFY2(lifetimeMs > 0 && lifetimeMs <= 10000, qPrintable(QString::number(lifetimeMs)));
    // The Publish requests that follow reach the server only after it.
    OpcUaTestProxy::Rules rules;
    rules.delayRequests = {quint16(TypeId::PublishRequest)};
    rules.delayMs = int(lifetimeMs * 3 / 2 + PeerWait::scaledMs(500));
    proxy.setRules(rules);
    // The server tells it in its answer to the first request it gets after:
    // once the held requests went on, the answer is a round trip away, not
    // the end of the test's time.
    StatusCode st;
    const QDeadlineTimer until(qMin<qint64>(PeerWait::deadline().remainingTime(),
                                            rules.delayMs + PeerWait::scaledMs(10000)));
    QDeadlineTimer answeredBy(QDeadlineTimer::Forever);
    while (st == StatusCode::Good && !until.hasExpired() && !answeredBy.hasExpired()) {
        if (answeredBy.isForever() && proxy.releases() > 0)
            answeredBy.setRemainingTime(PeerWait::scaledMs(3000));
        st = client.runIterate(100);
    }
    QVERIFY(proxy.delayedRequests() >= 1);
    QVERIFY(proxy.releases() >= 1);
    QCOMPARE(st, StatusCode(StatusCode::BadTimeout));
    QCOMPARE(client.connectionStatus(), StatusCode(StatusCode::BadTimeout));
    QVERIFY(!client.isConnected());
}

QTEST_GUILESS_MAIN(tst_ClientLink)
#include "tst_clientlink.moc"
