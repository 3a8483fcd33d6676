// The OPC UA client's subscriptions against a real, independent server
// (node-opcua): the data, the Publish requests and their answers, and what
// is asked again.
#include "clienttesting.h"
#include "opcuatestproxy.h"
#include "opcuatestserver.h"
#include "opcuateststatuscodes.h"
#include "statuscodetesting.h"

#include "opcua/binaryreader.h"
#include "opcua/client.h"
#include "opcua/subscriptionservices.h"
#include "tests/peers/machinelateness.h"
#include "tests/peers/peerwait.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace OpcUa;
using namespace ClientTesting;

namespace {

struct Received
{
    QVector<qint32> words;
    int blocks = 0;
    qint64 lastStamp = 0;
    StatusCode lastStatus;
    QVector<qint64> stampErrorsMs;
};

} // namespace

class tst_ClientSubscription : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void subscribesAndStreams();
    void backlogIsHandedOverWithoutWaiting();
    void refusedPublishLowersTheOutstandingCount();
    void deletedItemGetsNoMoreData();
    void refusedItemIsNotKept();
    void subscriptionInfoIsWhatTheServerGranted();
    void lostPublishAnswersAreRecovered();
    void notificationThatCannotBeHadIsReportedInPlace();
    void mistakenRepublishAnswerIsALoss();
    void unansweredRepublishIsGivenUpInTime();
    void republishRequestsAreBounded();
    void acknowledgesEachNotificationOnce_data();
    void acknowledgesEachNotificationOnce();
    void benignPublishFaultKeepsTheStream_data();
    void benignPublishFaultKeepsTheStream();

private:
    // A status of the standard by its name, as node-opcua tells it.
    StatusCode standard(const QString &name) const { return StatusCode(m_standard.code(name)); }

    OpcUaTestStatusCodes m_standard;
    OpcUaTestServer m_server;
};

void tst_ClientSubscription::initTestCase()
{
    const QString started = startServer(&m_server);
    QVERIFY2(started.isEmpty(), qPrintable(started));
    QVERIFY2(m_standard.load(), qPrintable(m_standard.error()));
}

void tst_ClientSubscription::subscribesAndStreams()
{
    Client client;
    QCOMPARE(client.connect(m_server.endpointUrl()), StatusCode(StatusCode::Good));
    SubscriptionParameters params;
    params.publishingInterval = 50;
    SubscriptionInfo info;
    QCOMPARE(client.createSubscription(params, &info), StatusCode(StatusCode::Good));
    QVERIFY(info.subscriptionId != 0);

    Received got;
    // The server stamps a block with the time of its last sample.
    const qint64 t0 = m_server.t0Ms();
    auto lastSampleMs = [t0](const DataValue &v) {
        const qint64 n = v.value.int32Values().last() >> 4;
        return t0 + n * 1000 / 25600;
    };
    DataChangeItem item;
    item.item = valueOf(5104);
    item.samplingInterval = 50;
    item.queueSize = 100;
    item.discardOldest = false;
    item.callback = [&got, &lastSampleMs](quint32, quint32, const DataValue &v) {
        ++got.blocks;
        got.lastStatus = v.status;
        got.lastStamp = v.sourceTimestamp;
        got.words += v.value.int32Values();
        if (!v.value.int32Values().isEmpty())
            got.stampErrorsMs.append(DateTime::toUnixMs(v.sourceTimestamp) - lastSampleMs(v));
    };
    QVector<MonitoredItemCreateResult> results;
    QCOMPARE(client.createDataChanges(info.subscriptionId, TimestampsToReturn::Source, {item},
                                      &results),
             StatusCode(StatusCode::Good));
    QCOMPARE(results.size(), 1);
    QCOMPARE(results[0].statusCode, StatusCode(StatusCode::Good));

    // 25.6 kHz in 50 ms blocks of 1280 samples: 15 blocks take 0.75 s of the
    // server's, however long a loaded machine makes it take to send them.
    const QDeadlineTimer until = PeerWait::deadline();
    while (got.blocks < 15 && !until.hasExpired())
        QCOMPARE(client.runIterate(100), StatusCode(StatusCode::Good));
    QVERIFY2(got.blocks >= 15, qPrintable(QString::number(got.blocks)));
    QCOMPARE(got.words.size() % 1280, 0);
    // The first notification may be the empty initial value; after that the
    // counter runs without a gap.
    const qint32 first = got.words.value(0) >> 4;
    for (int i = 1; i < got.words.size(); ++i)
        QCOMPARE(got.words[i] >> 4, first + i);
    QCOMPARE(got.lastStatus, StatusCode(StatusCode::Good));
    for (qint64 e : qAsConst(got.stampErrorsMs))
        QVERIFY2(qAbs(e) <= 1, qPrintable(QString::number(e)));
    QVERIFY(got.lastStamp > DateTime::fromUnixMs(m_server.t0Ms()));

    QVector<StatusCode> deleted;
    QCOMPARE(client.deleteMonitoredItems(info.subscriptionId, {results[0].monitoredItemId},
                                         &deleted),
             StatusCode(StatusCode::Good));
    QCOMPARE(deleted, QVector<StatusCode>{StatusCode::Good});
    QCOMPARE(client.deleteSubscription(info.subscriptionId), StatusCode(StatusCode::Good));
    QCOMPARE(client.deleteSubscription(info.subscriptionId).condition(),
             StatusCode(StatusCode::BadSubscriptionIdInvalid));
}

void tst_ClientSubscription::backlogIsHandedOverWithoutWaiting()
{
    // Answers that came while the client was not run are what its caller
    // waits for: the iteration hands them over and returns at once, not
    // after the server's next answer, a publishing interval later.
    Proxied s(m_server.port());
    auto &[proxy, client] = s;
    SubscriptionInfo info;
    QCOMPARE(s.subscribe(publishingEvery(2000), &info), StatusCode(StatusCode::Good));
    QVERIFY(info.revisedPublishingInterval >= 2000);
    SampleWatch watch;
    QVector<MonitoredItemCreateResult> results;
    QCOMPARE(client.createDataChanges(info.subscriptionId, TimestampsToReturn::Source,
                                      {watch.item()}, &results),
             StatusCode(StatusCode::Good));
    for (int round = 0; round < 2; ++round) {
        const int before = proxy.dataPublishAnswers();
        const QDeadlineTimer until = PeerWait::deadline();
        while (proxy.dataPublishAnswers() == before && !until.hasExpired())
            QThread::msleep(10);
        QVERIFY(proxy.dataPublishAnswers() > before);
        const qint64 samples = watch.samples;
        QElapsedTimer t;
        t.start();
        QCOMPARE(client.runIterate(20000), StatusCode(StatusCode::Good));
        QVERIFY2(t.elapsed() < info.revisedPublishingInterval / 2,
                 qPrintable(QString::number(t.elapsed())));
        QVERIFY(watch.samples > samples);
    }
    QCOMPARE(watch.jumps, 0);
}

// A server that refuses a Publish request for too many outstanding keeps
// the ones it has: the client goes on with that many, no more.
void tst_ClientSubscription::refusedPublishLowersTheOutstandingCount()
{
    OpcUaTestProxy::Rules rules;
    rules.faultPublish.insert(4, StatusCode::BadTooManyPublishRequests);
    Proxied s(m_server.port(), rules);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), StatusCode(StatusCode::Good));
    QCOMPARE(client.outstandingPublishRequests(), 0);
    SampleWatch watch;
    QCOMPARE(streamThrough(client, proxy, 12, watch), StatusCode(StatusCode::Good));
    QCOMPARE(proxy.faultedPublishAnswers(), 1);
    QCOMPARE(client.outstandingPublishRequests(), 2);
    // On the wire: never more than two waiting at the server after it.
    QVERIFY2(proxy.publishRequests() - proxy.publishAnswers() <= 2,
             qPrintable(QStringLiteral("%1 requests, %2 answers")
                                .arg(proxy.publishRequests())
                                .arg(proxy.publishAnswers())));
    QCOMPARE(watch.jumps, 0);
    QVERIFY(client.isConnected());

    // A new connection starts again from the number configured.
    client.disconnect();
    proxy.setRules(OpcUaTestProxy::Rules());
    QCOMPARE(client.connect(proxy.endpointUrl()), StatusCode(StatusCode::Good));
    SampleWatch again;
    QCOMPARE(streamThrough(client, proxy, proxy.dataPublishAnswers() + 3, again),
             StatusCode(StatusCode::Good));
    QCOMPARE(client.outstandingPublishRequests(), 3);
    QCOMPARE(again.jumps, 0);
}

// Once deleteMonitoredItems is called, what still comes for the item (here
// while the request is held up on its way) reaches no callback; the other
// item of the subscription goes on.
void tst_ClientSubscription::deletedItemGetsNoMoreData()
{
    Proxied s(m_server.port());
    auto &[proxy, client] = s;
    SubscriptionInfo info;
    QCOMPARE(s.subscribe(publishingEvery(50), &info), StatusCode(StatusCode::Good));
    int calls[2] = {0, 0};
    QVector<DataChangeItem> items;
    for (int i = 0; i < 2; ++i) {
        DataChangeItem item;
        item.item = valueOf(5104);
        item.samplingInterval = 50;
        item.queueSize = 100;
        item.callback = [&calls, i](quint32, quint32, const DataValue &) {
            ++calls[i];
        };
        items.append(item);
    }
    QVector<MonitoredItemCreateResult> created;
    QCOMPARE(client.createDataChanges(info.subscriptionId, TimestampsToReturn::Source, items,
                                      &created),
             StatusCode(StatusCode::Good));
    const QDeadlineTimer until = PeerWait::deadline();
    while ((calls[0] < 3 || calls[1] < 3) && !until.hasExpired())
        QCOMPARE(client.runIterate(100), StatusCode(StatusCode::Good));
    QVERIFY(calls[0] >= 3 && calls[1] >= 3);

    // Held up for several publishing intervals of data for both items.
    OpcUaTestProxy::Rules rules;
    rules.delayRequests = {quint16(TypeId::DeleteMonitoredItemsRequest)};
    rules.delayMs = 500;
    proxy.setRules(rules);
    const int deletedBefore = calls[0];
    const int keptBefore = calls[1];
    QVector<StatusCode> deleted;
    QCOMPARE(client.deleteMonitoredItems(info.subscriptionId, {created[0].monitoredItemId},
                                         &deleted),
             StatusCode(StatusCode::Good));
    QCOMPARE(proxy.delayedRequests(), 1);
    QCOMPARE(deleted, QVector<StatusCode>{StatusCode::Good});
    const int keptDuring = calls[1];
    QCOMPARE(calls[0], deletedBefore);
    // Data did come meanwhile, for the item kept at least.
    QVERIFY2(keptDuring > keptBefore, qPrintable(QString::number(keptDuring)));
    while (calls[1] < keptDuring + 3 && !until.hasExpired())
        QCOMPARE(client.runIterate(100), StatusCode(StatusCode::Good));
    QCOMPARE(calls[0], deletedBefore);
    QVERIFY(calls[1] >= keptDuring + 3);
}

// An item the server refuses is not kept: neither a data change nor a loss
// of its subscription reaches its callbacks, while the item created beside
// it hears of the loss.
void tst_ClientSubscription::refusedItemIsNotKept()
{
    OpcUaTestProxy::Rules rules;
    rules.abortPublish = {4};
    rules.abortRepublish = true;
    Proxied s(m_server.port(), rules);
    auto &[proxy, client] = s;
    SubscriptionInfo info;
    QCOMPARE(s.subscribe(publishingEvery(50), &info), StatusCode(StatusCode::Good));
    SampleWatch watch;
    int refusedCalls = 0;
    QVector<quint32> refusedLosses;
    DataChangeItem unknown;
    unknown.item = valueOf(4242);
    unknown.callback = [&refusedCalls](quint32, quint32, const DataValue &) {
        ++refusedCalls;
    };
    unknown.lossCallback = [&refusedLosses](quint32, quint32 itemId) {
        refusedLosses.append(itemId);
    };
    QVector<MonitoredItemCreateResult> results;
    QCOMPARE(client.createDataChanges(info.subscriptionId, TimestampsToReturn::Source,
                                      {watch.item(), unknown}, &results),
             StatusCode(StatusCode::Good));
    QCOMPARE(results.size(), 2);
    QCOMPARE(results[0].statusCode, StatusCode(StatusCode::Good));
    QVERIFY2(results[1].statusCode.isBad(), qPrintable(results[1].statusCode.toString()));
    StatusCode st;
    const QDeadlineTimer until = PeerWait::deadline();
    while (st == StatusCode::Good && proxy.dataPublishAnswers() < 10 && !until.hasExpired())
        st = client.runIterate(100);
    for (int i = 0; i < 5 && st == StatusCode::Good; ++i)
        st = client.runIterate(50);
    QCOMPARE(st, StatusCode(StatusCode::Good));
    QCOMPARE(client.lostMessages(), 1);
    QCOMPARE(watch.lossesAtMs.size(), 1);
    QCOMPARE(watch.jumps, 1);
    QCOMPARE(refusedLosses, QVector<quint32>());
    QCOMPARE(refusedCalls, 0);
}

// What createSubscription reports is what the server granted, field by
// field as its answer carried it, not what was asked: asked for values the
// server revises, so that each differs from the request.
void tst_ClientSubscription::subscriptionInfoIsWhatTheServerGranted()
{
    QStringList log;
    WireCapture capture(&log);
    SubscriptionParameters params;
    params.publishingInterval = 1;
    params.lifetimeCount = 1;
    params.maxKeepAliveCount = 1;
    SubscriptionInfo info;
    StatusCode st;
    {
        Client client;
        st = client.connect(m_server.endpointUrl());
        if (st == StatusCode::Good)
            st = client.createSubscription(params, &info);
    }
    capture.stop();
    QCOMPARE(st, StatusCode(StatusCode::Good));

    int answers = 0;
    for (const QString &dump : qAsConst(log)) {
        if (!dump.startsWith(QLatin1String("<- MSG")))
            continue;
        const QByteArray body = PublishTrace::bytesOf(dumpBytes(dump));
        BinaryReader r(body);
        if (decodeTypeId(r) != TypeId::CreateSubscriptionResponse)
            continue;
        ++answers;
        const CreateSubscriptionResponse granted = CreateSubscriptionResponse::decode(r);
        QVERIFY(r.ok());
        QVERIFY(granted.revisedPublishingInterval != params.publishingInterval);
        QVERIFY(granted.revisedLifetimeCount != params.lifetimeCount);
        QVERIFY(granted.revisedLifetimeCount != granted.revisedMaxKeepAliveCount);
        QCOMPARE(info.subscriptionId, granted.subscriptionId);
        QCOMPARE(info.revisedPublishingInterval, granted.revisedPublishingInterval);
        QCOMPARE(info.revisedLifetimeCount, granted.revisedLifetimeCount);
        QCOMPARE(info.revisedMaxKeepAliveCount, granted.revisedMaxKeepAliveCount);
    }
    QCOMPARE(answers, 1);
}

void tst_ClientSubscription::lostPublishAnswersAreRecovered()
{
    OpcUaTestProxy::Rules rules;
    rules.abortPublish = {3, 9};
    rules.misdirectPublish = {5, 6, 12};
    Proxied s(m_server.port(), rules);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), StatusCode(StatusCode::Good));
    SampleWatch watch;
    QCOMPARE(streamThrough(client, proxy, 16, watch), StatusCode(StatusCode::Good));
    QCOMPARE(proxy.abortedAnswers(), 2);
    QCOMPARE(proxy.misdirectedAnswers(), 3);
    // The aborted ones came again; the misdirected ones were taken by their
    // request handle; none is missing, none came twice.
    QVERIFY2(client.republishedMessages() >= 2,
             qPrintable(QString::number(client.republishedMessages())));
    QCOMPARE(client.lostMessages(), 0);
    QCOMPARE(watch.jumps, 0);
    QCOMPARE(watch.repeats, 0);
    QVERIFY(watch.samples >= 14 * 1280);
    // Every lost answer was replaced by a new Publish.
    QCOMPARE(client.outstandingPublishRequests(), 3);
}

void tst_ClientSubscription::notificationThatCannotBeHadIsReportedInPlace()
{
    OpcUaTestProxy::Rules rules;
    rules.abortPublish = {4};
    rules.abortRepublish = true;
    Proxied s(m_server.port(), rules);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), StatusCode(StatusCode::Good));
    SampleWatch watch;
    QCOMPARE(streamThrough(client, proxy, 10, watch), StatusCode(StatusCode::Good));
    QVERIFY(proxy.republishAnswers() >= 1);
    QCOMPARE(client.lostMessages(), 1);
    // One gap in the samples, and the loss was reported right before it.
    QCOMPARE(watch.jumps, 1);
    QCOMPARE(watch.repeats, 0);
    QCOMPARE(watch.lossesBefore, watch.jumpsAt);
    QCOMPARE(client.outstandingPublishRequests(), 3);
    QVERIFY(client.isConnected());
}

// A Republish answer that carries another message than the one asked for
// cannot stand in for it: the message is reported lost, in its place, and
// the stream goes on.
void tst_ClientSubscription::mistakenRepublishAnswerIsALoss()
{
    OpcUaTestProxy::Rules rules;
    rules.abortPublish = {4};
    rules.shiftRepublishSequence = 1; // the message after it, which came already
    Proxied s(m_server.port(), rules);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), StatusCode(StatusCode::Good));
    SampleWatch watch;
    QCOMPARE(streamThrough(client, proxy, 10, watch), StatusCode(StatusCode::Good));
    QCOMPARE(proxy.shiftedRepublishes(), 1);
    QCOMPARE(client.republishedMessages(), 0);
    QCOMPARE(client.lostMessages(), 1);
    QCOMPARE(watch.jumps, 1);
    QCOMPARE(watch.repeats, 0);
    QCOMPARE(watch.lossesBefore, watch.jumpsAt);
    QVERIFY(client.isConnected());
}

// A Republish request that gets no answer is given up once its time-out has
// passed since it went out: the message is reported lost then, not before
// and not much later (what the machine withheld from this process aside).
void tst_ClientSubscription::unansweredRepublishIsGivenUpInTime()
{
    OpcUaTestProxy::Rules rules;
    rules.abortPublish = {4};
    rules.dropRepublish = true;
    ClientConfig config;
    config.republishTimeoutMs = 1000;
    Proxied s(m_server.port(), rules, config);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), StatusCode(StatusCode::Good));
    MachineLateness lateness;
    SampleWatch watch;
    StatusCode st = streamThrough(client, proxy, 6, watch);
    const qint64 bound = config.republishTimeoutMs + PeerWait::scaledMs(500);
    QElapsedTimer waited;
    waited.start();
    while (st == StatusCode::Good && client.lostMessages() == 0 && waited.elapsed() < 3 * bound)
        st = client.runIterate(50);
    QCOMPARE(st, StatusCode(StatusCode::Good));
    QCOMPARE(proxy.droppedRepublishes(), 1);
    QCOMPARE(client.lostMessages(), 1);
    QCOMPARE(watch.lossesAtMs.size(), 1);
    const qint64 askedAt = proxy.lastRepublishRequestAtMs();
    const qint64 lostAt = watch.lossesAtMs.first();
    const qint64 after = lostAt - askedAt;
    QVERIFY2(after >= config.republishTimeoutMs - 1
                     && after <= lateness.allowedMs(bound, askedAt, lostAt),
             qPrintable(QStringLiteral("given up %1 ms after the Republish went out; %2")
                                .arg(after)
                                .arg(lateness.describe(askedAt, lostAt))));
    // The stream went on past the loss, without a repeat.
    for (int i = 0; i < 5 && st == StatusCode::Good; ++i)
        st = client.runIterate(100);
    QCOMPARE(watch.jumps, 1);
    QCOMPARE(watch.repeats, 0);
    QCOMPARE(watch.lossesBefore, watch.jumpsAt);
}

// However many messages are missing at once, no more than 16 Republish
// requests wait at the server; a message beyond them is given up at once.
void tst_ClientSubscription::republishRequestsAreBounded()
{
    OpcUaTestProxy::Rules rules;
    for (int n = 3; n <= 37; n += 2) // 18 gaps, each seen alone
        rules.abortPublish.insert(n);
    rules.dropRepublish = true;
    ClientConfig config;
    config.republishTimeoutMs = 600000; // none given up for time here
    Proxied s(m_server.port(), rules, config);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), StatusCode(StatusCode::Good));
    SampleWatch watch;
    QCOMPARE(streamThrough(client, proxy, 40, watch), StatusCode(StatusCode::Good));
    QCOMPARE(proxy.abortedAnswers(), 18);
    QCOMPARE(proxy.republishRequests(), 16);
}

void tst_ClientSubscription::acknowledgesEachNotificationOnce_data()
{
    QTest::addColumn<QList<int>>("aborted");
    QTest::addColumn<QList<int>>("misdirected");
    QTest::newRow("every answer as sent") << QList<int>() << QList<int>();
    // Those come again through Republish.
    QTest::newRow("aborted answers") << QList<int>{3, 7} << QList<int>();
    QTest::newRow("misdirected answers") << QList<int>() << QList<int>{4, 5};
}

// Every notification message that came is acknowledged in the first Publish
// request the client writes after it, and in no other; the server accepts
// each acknowledgement. Read from the client's own wire dump (which writes
// every request alone, not batched).
void tst_ClientSubscription::acknowledgesEachNotificationOnce()
{
    QFETCH(QList<int>, aborted);
    QFETCH(QList<int>, misdirected);
    OpcUaTestProxy proxy(m_server.port());
    QVERIFY(proxy.listen());
    OpcUaTestProxy::Rules rules;
    rules.abortPublish = QSet<int>(aborted.begin(), aborted.end());
    rules.misdirectPublish = QSet<int>(misdirected.begin(), misdirected.end());
    proxy.setRules(rules);

    QStringList log;
    WireCapture capture(&log);
    SampleWatch watch;
    StatusCode st;
    {
        Client client;
        st = client.connect(proxy.endpointUrl());
        if (st == StatusCode::Good)
            st = streamThrough(client, proxy, 14, watch);
    }
    capture.stop();
    QCOMPARE(st, StatusCode(StatusCode::Good));
    QCOMPARE(watch.jumps, 0);

    PublishTrace trace;
    for (const QString &dump : qAsConst(log))
        trace.add(dump);
    QVERIFY2(trace.error.isEmpty(), qPrintable(trace.error));
    QVector<SubscriptionAcknowledgement> owed; // came since the last request
    QVector<SubscriptionAcknowledgement> acked;
    int notifications = 0;
    int requests = 0;
    for (const PublishTrace::Event &e : qAsConst(trace.events)) {
        if (!e.request) {
            ++notifications;
            const SubscriptionAcknowledgement &n = e.acks.first();
            QVERIFY2(!owed.contains(n) && !acked.contains(n),
                     qPrintable(QStringLiteral("%1 came twice").arg(ackText(e.acks))));
            owed.append(n);
            continue;
        }
        ++requests;
        QVERIFY2(e.acks == owed,
                 qPrintable(QStringLiteral("Publish request %1 acknowledged %2 after %3 came")
                                    .arg(requests)
                                    .arg(ackText(e.acks), ackText(owed))));
        acked += e.acks;
        owed.clear();
    }
    QVERIFY2(notifications >= 12, qPrintable(QString::number(notifications)));
    QVERIFY2(acked.size() >= notifications - 3, qPrintable(ackText(acked)));
    // The server knew every sequence number acknowledged (a repeated one it
    // no longer holds would come back as BadSequenceNumberUnknown).
    QVERIFY(!trace.ackResults.isEmpty());
    for (const StatusCode &result : qAsConst(trace.ackResults))
        QCOMPARE(result, StatusCode(StatusCode::Good));
}

void tst_ClientSubscription::benignPublishFaultKeepsTheStream_data()
{
    QTest::addColumn<QString>("fault"); // the ServiceFault's status, by the standard's name
    QTest::addColumn<bool>("kept");
    // A Publish the server let go for want of anything to say.
    QTest::newRow("BadTimeout") << "BadTimeout" << true;
    QTest::newRow("BadNoSubscription") << "BadNoSubscription" << true;
    QTest::newRow("BadRequestTimeout") << "BadRequestTimeout" << true;
    // One that says the session is gone ends the link with it.
    QTest::newRow("BadSessionIdInvalid") << "BadSessionIdInvalid" << false;
    // Closed by the server, not by this client's CloseSession.
    QTest::newRow("BadSessionClosed") << "BadSessionClosed" << false;
}

// A Publish request that the server answers with a ServiceFault saying it
// had nothing to send in time costs the link nothing: the client puts
// another in its place and the stream goes on without a gap.
void tst_ClientSubscription::benignPublishFaultKeepsTheStream()
{
    QFETCH(QString, fault);
    QFETCH(bool, kept);
    const StatusCode status = standard(fault);
    OpcUaTestProxy::Rules rules;
    rules.faultPublish.insert(4, status.code());
    Proxied s(m_server.port(), rules);
    auto &[proxy, client] = s;
    QCOMPARE(s.connect(), StatusCode(StatusCode::Good));
    SampleWatch watch;
    QCOMPARE(streamThrough(client, proxy, 12, watch), kept ? StatusCode(StatusCode::Good) : status);
    QCOMPARE(proxy.faultedPublishAnswers(), 1);
    QCOMPARE(client.isConnected(), kept);
    if (!kept) {
        QCOMPARE(client.connectionStatus(), status);
        return;
    }
    QCOMPARE(client.outstandingPublishRequests(), ClientConfig().publishRequests);
    QVERIFY2(watch.samples >= 8 * 1280, qPrintable(QString::number(watch.samples)));
    QCOMPARE(watch.jumps, 0);
    QCOMPARE(watch.repeats, 0);
}

QTEST_GUILESS_MAIN(tst_ClientSubscription)
#include "tst_clientsubscription.moc"
