#include "framework/tasks/hlbgperiodictask.h"
#include "framework/tasks/hlbgsingleshottask.h"
#include "framework/tasks/hlbgtasklauncher.h"

#include "stopwait.h"
#include "tasklog.h"
#include "tests/peers/peerwait.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

namespace {

std::atomic_int liveTasks{0};

// Runs until stopped, stepping every few milliseconds.
class LoopTask : public HLBgPeriodicTask
{
    Q_OBJECT
public:
    LoopTask() { ++liveTasks; }
    ~LoopTask() override { --liveTasks; }
    std::atomic_int steps{0};
    std::function<void()> stopHook;

protected:
    void onStopRequest() override
    {
        if (stopHook)
            stopHook();
    }
    void periodicProcess() override { ++steps; }
    int periodicInterval() const override { return 5; }
};

// Left to its owner after it stopped: the launcher must not delete it.
class KeptTask : public LoopTask
{
    Q_OBJECT
public:
    bool autoDelete() const override { return false; }
};

class OnceTask : public HLBgSingleShotTask
{
    Q_OBJECT
public:
    OnceTask() { ++liveTasks; }
    ~OnceTask() override { --liveTasks; }

protected:
    void process(TkError &) override { }
};

// Like the module poll task: from its own worker thread it launches a child
// task, stops it and waits for the child's thread, for at most waitMs.
class ParentTask : public HLBgSingleShotTask
{
    Q_OBJECT
public:
    // What the task saw, shared with the test: the task is gone once it
    // stopped, and the test may be gone first when it failed.
    struct Outcome
    {
        std::atomic_bool childOnOtherThread{false};
        std::atomic_bool childThreadEnded{false};
    };
    ParentTask(HLBgTaskLauncher &launcher, std::shared_ptr<Outcome> outcome, int waitMs)
        : m_launcher(launcher)
        , m_outcome(std::move(outcome))
        , m_waitMs(waitMs)
    { }

protected:
    void process(TkError &) override
    {
        auto *child = new LoopTask;
        const QPointer<QThread> childThread = m_launcher.launch(child, true);
        m_outcome->childOnOtherThread = childThread != QThread::currentThread();
        child->stopRequest();
        m_outcome->childThreadEnded = m_launcher.waitThreadStopped(childThread, m_waitMs);
    }

private:
    HLBgTaskLauncher &m_launcher;
    const std::shared_ptr<Outcome> m_outcome;
    const int m_waitMs;
};

} // namespace

class tst_HLBgTaskLauncher : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void dedicatedThreadsGoAfterStop();
    void sharedThreadRunsUntilStopAll();
    void stopAllThenWait();
    void launchAfterStopAll_data();
    void launchAfterStopAll();
    void stopHookMayCallLauncher();
    void dedicatedThreadsDoNotPileUp();
    void waitThreadStoppedUnknownThread();
    void waitThreadStoppedNeverTakesAReusedAddress();
    void launchFromWorkerAndWaitThere();
    void taskStoppedDuringALateLaunchGoes();
    void taskLeftToItsOwner();
    void waitsEndAtTheirLimit();
    void stopRequestsNameTheEndingThread();
};

void tst_HLBgTaskLauncher::init()
{
    QCOMPARE(int(liveTasks), 0);
}

void tst_HLBgTaskLauncher::dedicatedThreadsGoAfterStop()
{
    HLBgTaskLauncher launcher;
    auto *first = new LoopTask;
    auto *second = new LoopTask;
    QPointer<QThread> firstThread = launcher.launch(first, true);
    QPointer<QThread> secondThread = launcher.launch(second, true);
    QVERIFY(firstThread && secondThread);
    QVERIFY(firstThread != secondThread);
    QCOMPARE(first->thread(), firstThread.data());
    QTRY_VERIFY_WITH_TIMEOUT(first->steps > 0 && second->steps > 0, 5000);
    QVERIFY(launcher.hasRunningThreads());

    first->stopRequest();
    QTRY_VERIFY_WITH_TIMEOUT(firstThread.isNull(), 5000);
    QVERIFY(!secondThread.isNull());
    QCOMPARE(launcher.threadCount(), 1);
    second->stopRequest();
    QTRY_VERIFY_WITH_TIMEOUT(secondThread.isNull(), 5000);
    QCOMPARE(launcher.threadCount(), 0);
    QVERIFY(!launcher.hasRunningThreads());
    QCOMPARE(int(liveTasks), 0);
}

void tst_HLBgTaskLauncher::sharedThreadRunsUntilStopAll()
{
    HLBgTaskLauncher launcher;
    QPointer<QThread> shared = launcher.launch(new OnceTask, false);
    QThread *again = launcher.launch(new OnceTask, false);
    QCOMPARE(again, shared.data());
    QTRY_COMPARE_WITH_TIMEOUT(int(liveTasks), 0, 5000);
    // Its tasks gone, the thread still takes work: a call into it comes
    // back, and so does one sent after that answer, by when a stop asked
    // for at the tasks' end would have reached the thread.
    QObject probe;
    probe.moveToThread(shared);
    int answers = 0;
    for (int trip = 1; trip <= 2; ++trip) {
        QMetaObject::invokeMethod(
                &probe,
                [this, &answers] { QMetaObject::invokeMethod(this, [&answers] { ++answers; }); },
                Qt::QueuedConnection);
        QTRY_COMPARE_WITH_TIMEOUT(answers, trip, 5000);
    }
    QVERIFY(shared && shared->isRunning());
    QVERIFY(launcher.hasRunningThreads());
    launcher.stopAll();
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()),
             qPrintable(QStringLiteral("the shared worker thread still runs %1 ms after stopAll()")
                                .arg(stopWaitMs())));
    QVERIFY(shared.isNull());
    QVERIFY(!launcher.hasRunningThreads());
}

void tst_HLBgTaskLauncher::stopAllThenWait()
{
    HLBgTaskLauncher launcher;
    TaskLog log;
    LogTracker tracker(log);
    QList<QPointer<QThread>> threads;
    QSet<QThread *> addresses;
    std::atomic_int destroyed{0};
    for (int i = 0; i < 3; ++i) {
        auto *task = new LoopTask;
        task->addTracker(&tracker);
        threads.append(launcher.launch(task, i != 0));
        addresses.insert(threads.last().data());
        // After the launcher's own watch: once counted, the launcher's
        // notice of the task's end is queued.
        connect(
                task, &QObject::destroyed, this, [&destroyed] { ++destroyed; },
                Qt::DirectConnection);
    }
    QSet<QThread *> told;
    connect(&launcher, &HLBgTaskLauncher::threadStopRequested, this,
            [&told](QThread *thread) { told.insert(thread); });
    QTRY_COMPARE_WITH_TIMEOUT(log.count("taskStarted"), 3, 5000);
    launcher.stopAll();
    QElapsedTimer timer;
    timer.start();
    // Every thread, the shared one too, is asked to end once its tasks went:
    // one left out would hold the wait below to its end.
    QTRY_COMPARE_WITH_TIMEOUT(int(destroyed), 3, stopWaitMs());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(told, addresses);
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()),
             qPrintable(QStringLiteral("worker threads still running %2 ms after stopAll(): %1")
                                .arg(launcher.threadCount())
                                .arg(stopWaitMs())));
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(5000),
             qPrintable(QString::number(timer.elapsed())));
    for (const auto &thread : threads)
        QVERIFY(thread.isNull());
    QCOMPARE(launcher.threadCount(), 0);
    QCOMPARE(tracker.finishCount(), 3);
    QVERIFY(tracker.finish().cancelled);
    QCOMPARE(int(liveTasks), 0);
}

void tst_HLBgTaskLauncher::launchAfterStopAll_data()
{
    QTest::addColumn<bool>("dedicated");
    QTest::newRow("dedicated") << true;
    QTest::newRow("shared") << false;
}

void tst_HLBgTaskLauncher::launchAfterStopAll()
{
    QFETCH(bool, dedicated);
    HLBgTaskLauncher launcher;
    launcher.launch(new OnceTask, false); // a shared thread that stopAll makes quit
    QTRY_COMPARE_WITH_TIMEOUT(int(liveTasks), 0, 5000);
    launcher.stopAll();

    TaskLog log;
    LogTracker tracker(log);
    auto *late = new LoopTask;
    late->addTracker(&tracker);
    launcher.launch(late, dedicated);
    QElapsedTimer timer;
    timer.start();
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()),
             qPrintable(QStringLiteral("a task launched after stopAll() still runs after %1 ms")
                                .arg(stopWaitMs())));
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(5000),
             qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(log.entries(), (QStringList{"taskStarted", "taskFinished"}));
    QVERIFY(tracker.finish().cancelled);
    // Its thread has ended: a task not destroyed by now never is.
    QCOMPARE(int(liveTasks), 0);
}

void tst_HLBgTaskLauncher::stopHookMayCallLauncher()
{
    HLBgTaskLauncher launcher;
    auto *task = new LoopTask;
    std::atomic_int seenThreads{-1};
    task->stopHook = [&launcher, &seenThreads] {
        seenThreads = launcher.threadCount();
        launcher.hasRunningThreads();
    };
    launcher.launch(task, true);
    QTRY_VERIFY_WITH_TIMEOUT(task->steps > 0, 5000);
    launcher.stopAll(); // deadlocked when the hook ran under the launcher's lock
    QCOMPARE(int(seenThreads), 1);
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()),
             qPrintable(QStringLiteral("the task's thread still runs %1 ms after stopAll()")
                                .arg(stopWaitMs())));
    QCOMPARE(int(liveTasks), 0);
}

void tst_HLBgTaskLauncher::dedicatedThreadsDoNotPileUp()
{
    HLBgTaskLauncher launcher;
    for (int i = 0; i < 20; ++i)
        launcher.launch(new OnceTask, true);
    QTRY_COMPARE_WITH_TIMEOUT(int(liveTasks), 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(launcher.threadCount(), 0, 10000);
    QVERIFY(!launcher.hasRunningThreads());
}

void tst_HLBgTaskLauncher::waitThreadStoppedUnknownThread()
{
    HLBgTaskLauncher launcher;
    QThread foreign;
    foreign.start();
    // Also when a check fails: a running thread must not be destroyed.
    const auto stopForeign = qScopeGuard([&foreign] {
        foreign.quit();
        foreign.wait(5000);
    });
    QElapsedTimer timer;
    timer.start();
    QVERIFY2(launcher.waitThreadStopped(QPointer<QThread>(&foreign), stopWaitMs()),
             "waited for a thread the launcher does not run");
    QVERIFY2(launcher.waitThreadStopped(QPointer<QThread>(), stopWaitMs()), "waited for no thread");
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(1000),
             qPrintable(QString::number(timer.elapsed())));
    foreign.quit();
    QVERIFY(foreign.wait(5000));
}

// A stopped thread is deleted, and the allocator tends to hand its address to
// the next thread: a wait for the old thread must not wait for the new one.
void tst_HLBgTaskLauncher::waitThreadStoppedNeverTakesAReusedAddress()
{
    HLBgTaskLauncher launcher;
    auto *first = new LoopTask;
    const QPointer<QThread> stale = launcher.launch(first, true);
    const QThread *address = stale.data();
    first->stopRequest();
    QTRY_VERIFY_WITH_TIMEOUT(stale.isNull(), 5000);

    LoopTask *holder = nullptr;
    for (int i = 0; i < 20 && !holder; ++i) {
        auto *task = new LoopTask;
        const QPointer<QThread> thread = launcher.launch(task, true);
        if (thread.data() == address) {
            holder = task;
            break;
        }
        task->stopRequest();
        QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 5000);
    }
    if (!holder)
        QSKIP("no new thread got the freed address");
    QTRY_VERIFY_WITH_TIMEOUT(holder->steps > 0, 5000);
    QElapsedTimer timer;
    timer.start();
    QVERIFY2(launcher.waitThreadStopped(stale, stopWaitMs()),
             "the wait for the ended thread did not return");
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(1000),
             qPrintable(QString::number(timer.elapsed())));
    QVERIFY(launcher.hasRunningThreads());
    holder->stopRequest();
    QTRY_COMPARE_WITH_TIMEOUT(launcher.threadCount(), 0, 5000);
}

void tst_HLBgTaskLauncher::launchFromWorkerAndWaitThere()
{
    HLBgTaskLauncher launcher;
    TaskLog log;
    LogTracker tracker(log);
    const auto outcome = std::make_shared<ParentTask::Outcome>();
    auto *parent = new ParentTask(launcher, outcome, stopWaitMs());
    parent->addTracker(&tracker);
    launcher.launch(parent, true);
    // The parent's own wait ends first when the child's thread never does.
    QTRY_COMPARE_WITH_TIMEOUT(tracker.finishCount(), 1, 2 * stopWaitMs());
    QVERIFY(outcome->childOnOtherThread);
    QVERIFY2(outcome->childThreadEnded,
             qPrintable(QStringLiteral("the child's thread still ran %1 ms after its stop")
                                .arg(stopWaitMs())));
    QTRY_COMPARE_WITH_TIMEOUT(int(liveTasks), 0, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(launcher.threadCount(), 0, 5000);
}

// A task launched from a worker in shut-down is asked to stop at once, in
// that worker; a task whose stop the launcher takes meanwhile is destroyed
// only after that request, and then is, and its thread ends.
void tst_HLBgTaskLauncher::taskStoppedDuringALateLaunchGoes()
{
    HLBgTaskLauncher launcher;
    auto *early = new LoopTask;
    const QPointer<LoopTask> earlyTask(early);
    const QPointer<QThread> earlyThread = launcher.launch(early, true);
    std::atomic_bool earlyGone{false};
    connect(
            early, &QObject::destroyed, this, [&earlyGone] { earlyGone = true; },
            Qt::DirectConnection);
    // Queued after the launcher's own: once here, the launcher took the stop.
    std::atomic_bool earlyStopTaken{false};
    connect(early, &HLBgTask::stopped, this, [&earlyStopTaken] { earlyStopTaken = true; });
    QTRY_VERIFY_WITH_TIMEOUT(early->steps > 0, 5000);
    launcher.stopAll();

    std::atomic_bool inLateStop{false};
    std::thread worker([&] {
        auto *late = new LoopTask;
        late->stopHook = [&] {
            inLateStop = true;
            QElapsedTimer timer;
            timer.start();
            while (!earlyStopTaken && timer.elapsed() < stopWaitMs())
                QThread::msleep(1);
        };
        launcher.launch(late, true);
    });
    // This thread takes the early task's stop only while the late request runs.
    QElapsedTimer timer;
    timer.start();
    while (!inLateStop && timer.elapsed() < stopWaitMs())
        QThread::msleep(1);
    const bool overlapped = inLateStop;
    QTRY_VERIFY_WITH_TIMEOUT(earlyStopTaken, 5000);
    worker.join();
    QVERIFY(overlapped);

    // Gone after the clean-up below, once its thread has ended.
    QObject fence;
    auto cleanUp = qScopeGuard([&] {
        if (earlyTask && !earlyGone)
            earlyTask->deleteLater();
        QVERIFY2(launcher.waitAllStopped(stopWaitMs()), "worker threads did not end");
    });
    // Anything posted to the early task's thread before now has been handled
    // there once this is.
    QVERIFY(earlyThread);
    fence.moveToThread(earlyThread.data());
    std::atomic_bool fenced{false};
    QMetaObject::invokeMethod(
            &fence, [&fenced] { fenced = true; }, Qt::QueuedConnection);
    QVERIFY(QTest::qWaitFor([&] { return fenced || earlyGone; }, stopWaitMs()));
    QVERIFY2(earlyGone, "a task that stopped during a late launch was never destroyed");
    cleanUp.dismiss();
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()), "worker threads did not end");
    QVERIFY(earlyThread.isNull());
    QCOMPARE(int(liveTasks), 0);
}

// A task that is not the launcher's to delete outlives its stop, and its
// thread quits all the same, at once and not only once the task is gone.
void tst_HLBgTaskLauncher::taskLeftToItsOwner()
{
    HLBgTaskLauncher launcher;
    TaskLog log;
    LogTracker tracker(log);
    auto *task = new KeptTask;
    task->addTracker(&tracker);
    QSignalSpy stopped(task, &HLBgTask::stopped);
    const QPointer<QThread> thread = launcher.launch(task, true);
    QTRY_VERIFY_WITH_TIMEOUT(task->steps > 0, 5000);
    task->stopRequest();
    QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 5000);
    QCOMPARE(launcher.threadCount(), 0);
    QVERIFY(!launcher.hasRunningThreads());
    QCOMPARE(stopped.count(), 1);
    QCOMPARE(tracker.finishCount(), 1);
    // Still here once its thread has ended, when a deletion of it would have
    // run there first.
    QCOMPARE(int(liveTasks), 1);
    delete task;
    QCOMPARE(int(liveTasks), 0);
}

// A wait with a limit that passes while the thread still runs says so, and
// not before the limit; the thread and its record are still there after it.
void tst_HLBgTaskLauncher::waitsEndAtTheirLimit()
{
    HLBgTaskLauncher launcher;
    auto *task = new LoopTask;
    const QPointer<QThread> thread = launcher.launch(task, true);
    QTRY_VERIFY_WITH_TIMEOUT(task->steps > 0, 5000);
    const int limitMs = 100;
    QElapsedTimer timer;
    timer.start();
    QVERIFY2(!launcher.waitThreadStopped(thread, limitMs),
             "the wait for a running thread reported it ended");
    QVERIFY2(timer.elapsed() >= limitMs, qPrintable(QString::number(timer.elapsed())));
    timer.restart();
    QVERIFY2(!launcher.waitAllStopped(limitMs), "the wait for all threads reported them ended");
    QVERIFY2(timer.elapsed() >= limitMs, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(thread);
    QVERIFY(thread->isRunning());
    QCOMPARE(launcher.threadCount(), 1);
    QVERIFY(task->steps > 0);

    task->stopRequest();
    QVERIFY2(launcher.waitThreadStopped(thread, stopWaitMs()), "the stopped task's thread runs on");
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()), "worker threads did not end");
    QCOMPARE(launcher.threadCount(), 0);
}

// The stop of a worker thread is told once, with that thread: a dedicated
// one when its task has stopped, the shared one only at stopAll(), and
// then not again for threads already told.
void tst_HLBgTaskLauncher::stopRequestsNameTheEndingThread()
{
    HLBgTaskLauncher launcher;
    // The addresses only: a thread told of may be gone by the time they are
    // read.
    QMutex lock;
    QList<QThread *> told;
    connect(
            &launcher, &HLBgTaskLauncher::threadStopRequested, this,
            [&lock, &told](QThread *thread) {
                QMutexLocker locker(&lock);
                told << thread;
            },
            Qt::DirectConnection);
    const auto requested = [&lock, &told] {
        QMutexLocker locker(&lock);
        return told;
    };
    auto *first = new LoopTask;
    auto *second = new LoopTask;
    QPointer<QThread> firstThread = launcher.launch(first, true);
    QPointer<QThread> secondThread = launcher.launch(second, true);
    QPointer<QThread> shared = launcher.launch(new OnceTask, false);
    QThread *const firstAddress = firstThread.data();
    QThread *const secondAddress = secondThread.data();
    QThread *const sharedAddress = shared.data();
    QTRY_VERIFY_WITH_TIMEOUT(first->steps > 0 && second->steps > 0, 5000);
    // The shared thread's task ended: the thread stays, untold.
    QTRY_COMPARE_WITH_TIMEOUT(int(liveTasks), 2, 5000);
    QCOMPARE(requested().size(), 0);

    first->stopRequest();
    QTRY_VERIFY_WITH_TIMEOUT(firstThread.isNull(), 5000);
    QCOMPARE(requested(), QList<QThread *>{firstAddress});
    QVERIFY(secondThread && shared);

    launcher.stopAll();
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()), "worker threads did not end");
    const QList<QThread *> threads = requested();
    QCOMPARE(threads.size(), 3);
    QCOMPARE(threads.at(0), firstAddress);
    QCOMPARE(threads.count(firstAddress), 1);
    QCOMPARE(threads.count(secondAddress), 1);
    QCOMPARE(threads.count(sharedAddress), 1);
    QCOMPARE(int(liveTasks), 0);
}

QTEST_GUILESS_MAIN(tst_HLBgTaskLauncher)
#include "tst_hlbgtasklauncher.moc"
