/*
 * Tests single-shot tasks run by the launcher. WorkTask's process() reports progress 1 and then 2
 * of 2, and in between it either succeeds, returns a chosen error, or spins until a cancel is
 * requested. A LogTracker collects what the task tells its trackers, and the test polls it from
 * the main thread while the task runs in a launcher thread.
 */
#include "framework/tasks/hlbgsingleshottask.h"
#include "framework/tasks/hlbgtasklauncher.h"

#include "stopwait.h"
#include "tasklog.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>

namespace {

class WorkTask : public HLBgSingleShotTask
{
    Q_OBJECT
public:
    enum Mode { Succeed, Fail, WaitForCancel };
    explicit WorkTask(Mode mode)
        : m_mode(mode)
    { }
    // Fails with this error (or leaves success alone).
    explicit WorkTask(const TkError &result)
        : m_mode(Fail)
        , m_result(result)
    { }
    std::atomic_bool inProcess{false};

protected:
    void process(TkError &err) override
    {
        setProgress({1, 2, QStringLiteral("working")});
        switch (m_mode) {
        case Succeed:
            break;
        case Fail:
            err = m_result;
            break;
        case WaitForCancel: {
            inProcess = true;
            QElapsedTimer timer;
            timer.start();
            // Polls every 5 ms; the 5 s cap ends the loop if the cancel never arrives, so a stop
            // that goes wrong cannot hold the worker thread forever.
            while (!isCancelRequested() && timer.elapsed() < 5000)
                QThread::msleep(5);
            break;
        }
        }
        setProgress({2, 2, QString()});
    }

private:
    Mode m_mode;
    TkError m_result = TkError::success();
};

} // namespace

class tst_HLBgSingleShotTask : public QObject
{
    Q_OBJECT
private slots:
    void finishState_data();
    void finishState();
    void cancelledWhileRunning();
};

void tst_HLBgSingleShotTask::finishState_data()
{
    QTest::addColumn<TkError>("result");
    QTest::newRow("success") << TkError::success();
    QTest::newRow("error") << TkError(-5, QStringLiteral("device failed"), QStringLiteral("HL"));
    // Code 0 of a layer is no success: only code and type both empty are.
    QTest::newRow("code 0 of a layer")
            << TkError(0, QStringLiteral("answered late"), QStringLiteral("ka_dev"));
}

void tst_HLBgSingleShotTask::finishState()
{
    QFETCH(TkError, result);
    HLBgTaskLauncher launcher;
    TaskLog log;
    LogTracker tracker(log);
    auto *task = new WorkTask(result);
    task->addTracker(&tracker);
    QThread *thread = launcher.launch(task, true);
    QTRY_COMPARE_WITH_TIMEOUT(tracker.finishCount(), 1, 5000);
    // taskStarted ran in the thread that launch() returned, the dedicated one asked for.
    QCOMPARE(tracker.startThread(), thread);
    QCOMPARE(tracker.finish().error, result);
    QCOMPARE(tracker.finish().error.isSuccess(), result.isSuccess());
    QVERIFY(!tracker.finish().cancelled);
    // Only the done values are kept: 1 from the start of process() and 2 from its end.
    QCOMPARE(tracker.progress(), (QList<qint64>{1, 2}));
    QTRY_COMPARE_WITH_TIMEOUT(launcher.threadCount(), 0, 5000);
}

void tst_HLBgSingleShotTask::cancelledWhileRunning()
{
    HLBgTaskLauncher launcher;
    TaskLog log;
    LogTracker tracker(log);
    auto *task = new WorkTask(WorkTask::WaitForCancel);
    task->addTracker(&tracker);
    // false asks for the shared thread, which stays until stopAll() below, so the wait at the end
    // needs that call.
    launcher.launch(task, false);
    QTRY_VERIFY_WITH_TIMEOUT(task->inProcess, 5000);
    task->stopRequest();
    QTRY_COMPARE_WITH_TIMEOUT(tracker.finishCount(), 1, 5000);
    QVERIFY(tracker.finish().cancelled);
    QVERIFY(tracker.finish().error.isSuccess());
    launcher.stopAll();
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()), "worker threads did not end");
    // stopAll() after the task has finished must not report a second finish.
    QCOMPARE(tracker.finishCount(), 1);
}

QTEST_GUILESS_MAIN(tst_HLBgSingleShotTask)
#include "tst_hlbgsingleshottask.moc"
