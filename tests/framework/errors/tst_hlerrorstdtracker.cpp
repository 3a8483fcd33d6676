/*
 * Tests an error tracker that keeps the first error it is given, and the process-wide error hub it
 * can forward to. In keepsFirstError, every addErrorMsg emits errorOccured with its own
 * description, while error() keeps the first one until clear(). In forwardsToHubFromWorker, the
 * tracker is called from another thread and the hub's error signal must arrive here with message
 * and error text joined. hubWrapsMessages checks that the hub is a single instance that wraps a
 * message with its error. It also checks that the description and TkError types are registered as
 * meta-types, which queued signals need.
 */
#include "framework/errors/hlerrorindication.h"
#include "framework/errors/hlerrorstdtracker.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

class tst_HLErrorStdTracker : public QObject
{
    Q_OBJECT
private slots:
    void keepsFirstError();
    void forwardsToHubFromWorker();
    void hubWrapsMessages();
};

void tst_HLErrorStdTracker::keepsFirstError()
{
    // The second argument is the hub, as the worker test shows; with null nothing is forwarded.
    HLErrorStdTracker tracker(nullptr, nullptr);
    QVERIFY(tracker.error().isSuccess());
    QSignalSpy spy(&tracker, &HLErrorStdTracker::errorOccured);
    tracker.addErrorMsg(QStringLiteral("first"),
                        TkError(-1, QStringLiteral("a"), QStringLiteral("HL")));
    tracker.addErrorMsg(QStringLiteral("second"),
                        TkError(-2, QStringLiteral("b"), QStringLiteral("HL")));
    QCOMPARE(spy.count(), 2);
    // Each one told with its own message and error.
    const auto told = [&spy](int at) {
        // The first argument of the at-th emission: a shared, const description.
        return spy.at(at).at(0).value<QSharedPointer<const HLErrorDescription>>();
    };
    QCOMPARE(told(0)->message(), QStringLiteral("first"));
    QCOMPARE(told(0)->error(), TkError(-1, QStringLiteral("a"), QStringLiteral("HL")));
    QCOMPARE(told(1)->message(), QStringLiteral("second"));
    QCOMPARE(told(1)->error(), TkError(-2, QStringLiteral("b"), QStringLiteral("HL")));
    // The first error is kept although a second was added after it.
    QCOMPARE(tracker.error(), TkError(-1, QStringLiteral("a"), QStringLiteral("HL")));
    tracker.clear();
    QVERIFY(tracker.error().isSuccess());
    // After clear the next error is taken again, even one with an empty message.
    tracker.addErrorMsg(QString(), TkError(-3, QStringLiteral("c"), QStringLiteral("HL")));
    QCOMPARE(tracker.error().code(), -3);
}

void tst_HLErrorStdTracker::forwardsToHubFromWorker()
{
    HLErrorIndication *hub = HLErrorIndication::instance();
    QSignalSpy hubSpy(hub, &HLErrorIndication::error);
    HLErrorStdTracker tracker(nullptr, hub);
    // The lambda runs on a new thread, so the hub's emission crosses threads.
    std::unique_ptr<QThread> worker(QThread::create([&tracker] {
        tracker.addErrorMsg(QStringLiteral("Read failed"),
                            TkError(-5, QStringLiteral("timeout"), QStringLiteral("ka_proto")));
    }));
    worker->start();
    // Waits up to 5 s for the worker to end before anything is inspected.
    QVERIFY(worker->wait(5000));
    // QTRY_COMPARE spins the event loop, which lets a queued delivery from the worker arrive.
    QTRY_COMPARE(hubSpy.count(), 1);
    const auto description = hubSpy.at(0).at(0).value<QSharedPointer<const HLErrorDescription>>();
    QVERIFY(description);
    // The message and the error text are joined as "message. text!".
    QCOMPARE(description->text(), QStringLiteral("Read failed. timeout!"));
    QCOMPARE(tracker.error().code(), -5);
}

void tst_HLErrorStdTracker::hubWrapsMessages()
{
    HLErrorIndication *hub = HLErrorIndication::instance();
    QCOMPARE(hub, HLErrorIndication::instance());
    QSignalSpy spy(hub, &HLErrorIndication::error);
    hub->showErrorMsg(QStringLiteral("m"), TkError());
    QCOMPARE(spy.count(), 1);
    const auto description = spy.at(0).at(0).value<QSharedPointer<const HLErrorDescription>>();
    QCOMPARE(description->message(), QStringLiteral("m"));
    QVERIFY(description->error().isSuccess());
    // The type must be registered under this exact name, with the same id the template gives.
    QCOMPARE(QMetaType::type("QSharedPointer<const HLErrorDescription>"),
             qMetaTypeId<QSharedPointer<const HLErrorDescription>>());
    QVERIFY(QMetaType::type("TkError") != QMetaType::UnknownType);
}

QTEST_GUILESS_MAIN(tst_HLErrorStdTracker)
#include "tst_hlerrorstdtracker.moc"
