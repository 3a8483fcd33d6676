#include "framework/tasks/hlbgperiodictask.h"
#include "framework/tasks/hlbgtasklauncher.h"

#include "stopwait.h"
#include "tasklog.h"

#include <QtTest>

#include <atomic>
#include <memory>

namespace {

class CountingTask : public HLBgPeriodicTask
{
    Q_OBJECT
public:
    CountingTask(TaskLog &log, int interval, bool startOk)
        : m_log(log)
        , m_interval(interval)
        , m_startOk(startOk)
    { }
    std::atomic_int steps{0};
    // Ticks of a timer of the same interval beside the task's own, in its
    // thread, when asked for: how often that thread serves such a timer.
    bool withControl = false;
    std::atomic_int controlTicks{0};
    // A timer of the task's own beside its steps, at this interval, when
    // above 0: its events are no steps.
    int ownTimerMs = 0;

protected:
    bool periodicStart() override
    {
        m_log.add(QStringLiteral("periodicStart"));
        if (withControl) {
            m_control.reset(new QTimer);
            m_control->setTimerType(Qt::CoarseTimer);
            QObject::connect(m_control.get(), &QTimer::timeout, [this] { ++controlTicks; });
            m_control->start(m_interval);
        }
        if (ownTimerMs > 0)
            startTimer(ownTimerMs);
        return m_startOk;
    }
    void periodicStop() override
    {
        m_control.reset();
        m_log.add(QStringLiteral("periodicStop"));
    }
    void periodicProcess() override
    {
        const int done = ++steps;
        setProgress({done, 0, QString()});
    }
    int periodicInterval() const override { return m_interval; }

private:
    TaskLog &m_log;
    int m_interval;
    bool m_startOk;
    std::unique_ptr<QTimer> m_control;
};

} // namespace

class tst_HLBgPeriodicTask : public QObject
{
    Q_OBJECT
private slots:
    void stepsUntilStopped_data();
    void stepsUntilStopped();
    void failedStartSkipsPeriodicStop();
    void stepsKeepTheInterval_data();
    void stepsKeepTheInterval();
};

void tst_HLBgPeriodicTask::stepsUntilStopped_data()
{
    QTest::addColumn<int>("interval");
    QTest::newRow("10 ms") << 10;
    QTest::newRow("0 ms") << 0;
}

void tst_HLBgPeriodicTask::stepsUntilStopped()
{
    QFETCH(int, interval);
    HLBgTaskLauncher launcher;
    TaskLog log;
    LogTracker tracker(log);
    auto *task = new CountingTask(log, interval, true);
    task->addTracker(&tracker);
    launcher.launch(task, true);
    QTRY_VERIFY_WITH_TIMEOUT(task->steps >= 3, 5000);
    QVERIFY(!tracker.progress().isEmpty());
    task->stopRequest();
    QTRY_COMPARE_WITH_TIMEOUT(tracker.finishCount(), 1, 5000);
    // The dedicated thread goes only after the task was destroyed.
    QTRY_COMPARE_WITH_TIMEOUT(launcher.threadCount(), 0, 5000);
    QCOMPARE(log.entries(),
             (QStringList{"taskStarted", "periodicStart", "periodicStop", "taskFinished"}));
    QVERIFY(tracker.finish().cancelled);
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()), "worker threads did not end");
}

void tst_HLBgPeriodicTask::failedStartSkipsPeriodicStop()
{
    HLBgTaskLauncher launcher;
    TaskLog log;
    LogTracker tracker(log);
    auto *task = new CountingTask(log, 10, false);
    task->addTracker(&tracker);
    launcher.launch(task, true);
    QTRY_COMPARE_WITH_TIMEOUT(tracker.finishCount(), 1, 5000);
    QCOMPARE(log.entries(), (QStringList{"taskStarted", "periodicStart", "taskFinished"}));
    QVERIFY(!tracker.finish().cancelled);
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()), "worker threads did not end");
}

void tst_HLBgPeriodicTask::stepsKeepTheInterval_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("ownTimerMs");
    QTest::newRow("20 ms") << 20 << 0;
    QTest::newRow("50 ms") << 50 << 0;
    QTest::newRow("50 ms beside a 5 ms timer of its own") << 50 << 5;
}

// A step per interval: as many as a timer of that interval beside the task
// ticks in the same thread, however late a busy machine serves both.
void tst_HLBgPeriodicTask::stepsKeepTheInterval()
{
    QFETCH(int, interval);
    QFETCH(int, ownTimerMs);
    HLBgTaskLauncher launcher;
    TaskLog log;
    auto *task = new CountingTask(log, interval, true);
    task->withControl = true;
    task->ownTimerMs = ownTimerMs;
    launcher.launch(task, true);
    QTRY_VERIFY_WITH_TIMEOUT(task->controlTicks >= 20, PeerWait::tryMs());
    // Read while the task runs: it goes once stopped.
    const int steps = task->steps;
    const int ticks = task->controlTicks;
    task->stopRequest();
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()), "worker threads did not end");
    QVERIFY2(qAbs(steps - ticks) <= 2 + ticks / 10,
             qPrintable(QStringLiteral("%1 steps while a %2 ms timer ticked %3 times")
                                .arg(steps)
                                .arg(interval)
                                .arg(ticks)));
}

QTEST_GUILESS_MAIN(tst_HLBgPeriodicTask)
#include "tst_hlbgperiodictask.moc"
