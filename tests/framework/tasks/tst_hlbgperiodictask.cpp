#include "framework/tasks/hlbgperiodictask.h"
#include "framework/tasks/hlbgtasklauncher.h"

#include "stopwait.h"
#include "tasklog.h"

#include <QtTest>

#include <atomic>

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

protected:
    bool periodicStart() override
    {
        m_log.add(QStringLiteral("periodicStart"));
        return m_startOk;
    }
    void periodicStop() override { m_log.add(QStringLiteral("periodicStop")); }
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
};

} // namespace

class tst_HLBgPeriodicTask : public QObject
{
    Q_OBJECT
private slots:
    void stepsUntilStopped_data();
    void stepsUntilStopped();
    void failedStartSkipsPeriodicStop();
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

QTEST_GUILESS_MAIN(tst_HLBgPeriodicTask)
#include "tst_hlbgperiodictask.moc"
