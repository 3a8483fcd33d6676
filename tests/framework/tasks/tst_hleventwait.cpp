#include "framework/tasks/hleventwait.h"
#include "tests/peers/peerwait.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

class tst_HLEventWait : public QObject
{
    Q_OBJECT
private slots:
    void deliversEventsWhileWaiting();
    void waitsForAnotherThread();
    void timesOut();
    void doneAtOnceDoesNotWait();
    void limitAtItsEnds_data();
    void limitAtItsEnds();
    void endsWithinASliceOfDone();
};

// What a queued call into the waiting thread needs: it runs during the wait.
void tst_HLEventWait::deliversEventsWhileWaiting()
{
    bool delivered = false;
    QTimer::singleShot(30, this, [&] { delivered = true; });
    QVERIFY(HLEventWait::until([&] { return delivered; }, 5000));
}

void tst_HLEventWait::waitsForAnotherThread()
{
    std::atomic_bool go{false};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        while (!go)
            QThread::yieldCurrentThread();
    }));
    worker->start();
    QTimer::singleShot(30, this, [&] { go = true; });
    QVERIFY(HLEventWait::until([&] { return worker->isFinished(); }, 5000));
    QVERIFY(worker->wait(1000));
}

void tst_HLEventWait::timesOut()
{
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!HLEventWait::until([] { return false; }, 100, 10));
    QVERIFY(timer.elapsed() >= 100);
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(5000),
             qPrintable(QString::number(timer.elapsed())));
}

void tst_HLEventWait::doneAtOnceDoesNotWait()
{
    QElapsedTimer timer;
    timer.start();
    QVERIFY(HLEventWait::until([] { return true; }, 0));
    QVERIFY(HLEventWait::until([] { return true; }));
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(1000),
             qPrintable(QString::number(timer.elapsed())));
}

void tst_HLEventWait::limitAtItsEnds_data()
{
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("looks");
    // A wait with nothing left of its time looks once and gives up, even
    // when the condition would come true at the next look.
    QTest::newRow("no time left") << 0 << false << 1;
    QTest::newRow("no limit") << -1 << true << 3;
}

// The condition comes true at its third look.
void tst_HLEventWait::limitAtItsEnds()
{
    QFETCH(int, timeoutMs);
    QFETCH(bool, held);
    QFETCH(int, looks);
    int looked = 0;
    QCOMPARE(HLEventWait::until([&looked] { return ++looked == 3; }, timeoutMs, 1), held);
    QCOMPARE(looked, looks);
}

// A long limit is no reason to wait long: the condition is looked at after
// every slice, so the wait ends within a slice or so of its coming true,
// whatever is left of the limit.
void tst_HLEventWait::endsWithinASliceOfDone()
{
    const int limitMs = int(PeerWait::scaledMs(10000));
    QElapsedTimer timer;
    timer.start();
    qint64 doneAtMs = -1;
    QTimer::singleShot(30, this, [&] { doneAtMs = timer.elapsed(); });
    QVERIFY(HLEventWait::until([&] { return doneAtMs >= 0; }, limitMs, 20));
    const qint64 after = timer.elapsed() - doneAtMs;
    QVERIFY2(after < limitMs / 4,
             qPrintable(QStringLiteral("returned %1 ms after the condition came true, with %2 ms "
                                       "of the limit left then")
                                .arg(after)
                                .arg(limitMs - doneAtMs)));
}

QTEST_GUILESS_MAIN(tst_HLEventWait)
#include "tst_hleventwait.moc"
