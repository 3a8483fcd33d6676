#include "application/kastepqueue.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

namespace {

// Holds the thread for ms milliseconds, as a dear piece of work does.
void busy(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) { }
}

} // namespace

class tst_KaStepQueue : public QObject
{
    Q_OBJECT

private slots:
    void jobsRunLaterInTheirOrder();
    void sameOwnerAndKindRunsOnceAtItsPlace();
    void cancelledJobDoesNotRun();
    void jobOfAnOwnerGoneDoesNotRun();
    void eventLoopTurnsBetweenSlices();
};

// Until the queue is idle, bounded so that a queue that never gets there
// fails with a message.
#define RUN_UNTIL_IDLE(queue) QTRY_VERIFY_WITH_TIMEOUT((queue).isIdle(), 5000)

void tst_KaStepQueue::jobsRunLaterInTheirOrder()
{
    KaStepQueue queue;
    QObject a;
    QObject b;
    QStringList ran;
    queue.post(&a, 1, [&] { ran << QStringLiteral("a1"); });
    queue.post(&b, 1, [&] { ran << QStringLiteral("b1"); });
    queue.post(&a, 2, [&] { ran << QStringLiteral("a2"); });
    // Not from inside the call that queues it.
    QVERIFY(ran.isEmpty());
    QVERIFY(queue.isPending(&a, 1));
    QVERIFY(!queue.isPending(&b, 2));
    RUN_UNTIL_IDLE(queue);
    QCOMPARE(ran, QStringList({"a1", "b1", "a2"}));
}

// A burst of the same work (a configuration reported twice before its
// tables were built) is done once, with the newest job, where the first
// was queued.
void tst_KaStepQueue::sameOwnerAndKindRunsOnceAtItsPlace()
{
    KaStepQueue queue;
    QObject a;
    QObject b;
    QStringList ran;
    queue.post(&a, 1, [&] { ran << QStringLiteral("first"); });
    queue.post(&b, 1, [&] { ran << QStringLiteral("other"); });
    queue.post(&a, 1, [&] { ran << QStringLiteral("newest"); });
    RUN_UNTIL_IDLE(queue);
    QCOMPARE(ran, QStringList({"newest", "other"}));
}

void tst_KaStepQueue::cancelledJobDoesNotRun()
{
    KaStepQueue queue;
    QObject a;
    QStringList ran;
    queue.post(&a, 1, [&] { ran << QStringLiteral("cancelled"); });
    queue.post(&a, 2, [&] { ran << QStringLiteral("kept"); });
    queue.cancel(&a, 1);
    QVERIFY(!queue.isPending(&a, 1));
    RUN_UNTIL_IDLE(queue);
    QCOMPARE(ran, QStringList({"kept"}));
}

void tst_KaStepQueue::jobOfAnOwnerGoneDoesNotRun()
{
    KaStepQueue queue;
    QStringList ran;
    auto gone = std::make_unique<QObject>();
    QObject stays;
    queue.post(gone.get(), 1, [&] { ran << QStringLiteral("gone"); });
    queue.post(&stays, 1, [&] { ran << QStringLiteral("stays"); });
    gone.reset();
    RUN_UNTIL_IDLE(queue);
    QCOMPARE(ran, QStringList({"stays"}));
}

// Jobs dearer than the slice run one per turn of the event loop: what else
// the thread has to do (here a timer that counts its ticks) comes between
// any two of them.
void tst_KaStepQueue::eventLoopTurnsBetweenSlices()
{
    KaStepQueue queue;
    queue.setSliceMs(10);
    int ticks = 0;
    QTimer other;
    other.setInterval(0);
    connect(&other, &QTimer::timeout, [&ticks] { ++ticks; });
    other.start();
    QObject owner;
    QList<int> ranAtTick;
    for (int kind = 0; kind < 5; ++kind) {
        queue.post(&owner, kind, [&] {
            ranAtTick << ticks;
            busy(queue.sliceMs() + 2);
        });
    }
    RUN_UNTIL_IDLE(queue);
    QCOMPARE(ranAtTick.size(), 5);
    for (int i = 1; i < ranAtTick.size(); ++i)
        QVERIFY2(ranAtTick.at(i) > ranAtTick.at(i - 1),
                 qPrintable(QStringLiteral("jobs %1 and %2 ran in one turn (ticks %3)")
                                    .arg(i - 1)
                                    .arg(i)
                                    .arg(ranAtTick.at(i))));
}

QTEST_MAIN(tst_KaStepQueue)
#include "tst_kastepqueue.moc"
