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
    std::atomic_bool inProcess{false};

protected:
    void process(TkError &err) override
    {
        setProgress({1, 2, QStringLiteral("working")});
        switch (m_mode) {
        case Succeed:
            break;
        case Fail:
            err = TkError(-5, QStringLiteral("device failed"), QStringLiteral("HL"));
            break;
        case WaitForCancel: {
            inProcess = true;
            QElapsedTimer timer;
            timer.start();
            while (!isCancelRequested() && timer.elapsed() < 5000)
                QThread::msleep(5);
            break;
        }
        }
        setProgress({2, 2, QString()});
    }

private:
    Mode m_mode;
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
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("code");
    QTest::newRow("success") << int(WorkTask::Succeed) << 0;
    QTest::newRow("error") << int(WorkTask::Fail) << -5;
}

void tst_HLBgSingleShotTask::finishState()
{
    QFETCH(int, mode);
    QFETCH(int, code);
    HLBgTaskLauncher launcher;
    TaskLog log;
    LogTracker tracker(log);
    auto *task = new WorkTask(WorkTask::Mode(mode));
    task->addTracker(&tracker);
    QThread *thread = launcher.launch(task, true);
    QTRY_COMPARE_WITH_TIMEOUT(tracker.finishCount(), 1, 5000);
    QCOMPARE(tracker.startThread(), thread);
    QCOMPARE(tracker.finish().error.code(), code);
    QCOMPARE(tracker.finish().error.isSuccess(), code == 0);
    QVERIFY(!tracker.finish().cancelled);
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
    launcher.launch(task, false);
    QTRY_VERIFY_WITH_TIMEOUT(task->inProcess, 5000);
    task->stopRequest();
    QTRY_COMPARE_WITH_TIMEOUT(tracker.finishCount(), 1, 5000);
    QVERIFY(tracker.finish().cancelled);
    QVERIFY(tracker.finish().error.isSuccess());
    launcher.stopAll();
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()), "worker threads did not end");
    QCOMPARE(tracker.finishCount(), 1);
}

QTEST_GUILESS_MAIN(tst_HLBgSingleShotTask)
#include "tst_hlbgsingleshottask.moc"
