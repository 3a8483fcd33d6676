/*
 * Drives HLBgTask directly in the test thread. ScriptedTask logs each hook and signal into a
 * TaskLog, so the tests can check the exact order of started, execStart, onStopRequest, execStop,
 * the tracker calls and stopped. The tests cover a start that returns false, a stop requested
 * before, during or after start, repeated stops, abort, progress passed to several trackers and an
 * error set before start. Only stopBeforeQueuedStart moves the task to another thread, to make its
 * start request queued.
 */
#include "framework/tasks/hlbgtask.h"

#include "tasklog.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A task whose start result and self-stop are chosen by the test. It lives in
// the test thread, so its start and stop run directly.
class ScriptedTask : public HLBgTask
{
    Q_OBJECT
public:
    ScriptedTask(TaskLog &log, bool startResult, bool stopSelfInStart = false)
        : m_log(log)
        , m_startResult(startResult)
        , m_stopSelfInStart(stopSelfInStart)
    {
        connect(this, &HLBgTask::started, this, [this] { m_log.add(QStringLiteral("started")); });
        connect(this, &HLBgTask::stopped, this, [this] { m_log.add(QStringLiteral("stopped")); });
    }
    // Each test keeps the task on the stack, so nothing may delete it after it stops.
    bool autoDelete() const override { return false; }

protected:
    void onStopRequest() override { m_log.add(QStringLiteral("onStopRequest")); }
    bool execStart() override
    {
        m_log.add(QStringLiteral("execStart"));
        // Asks to stop from inside execStart, before the start has returned, to test a stop that
        // arrives mid-start.
        if (m_stopSelfInStart)
            stopRequest();
        return m_startResult;
    }
    void execStop() override { m_log.add(QStringLiteral("execStop")); }

private:
    TaskLog &m_log;
    bool m_startResult;
    bool m_stopSelfInStart;
};

} // namespace

class tst_HLBgTask : public QObject
{
    Q_OBJECT
private slots:
    void startFalseFinishesAtOnce();
    void keepsRunningUntilStopped();
    void stopTwiceStopsOnce();
    void selfStopInStart_data();
    void selfStopInStart();
    void stopBeforeQueuedStart();
    void abortOnlyIndicates();
    void progressReachesTrackers();
    void errorInFinishState();
};

void tst_HLBgTask::startFalseFinishesAtOnce()
{
    TaskLog log;
    LogTracker tracker(log);
    ScriptedTask task(log, false);
    task.addTracker(&tracker);
    task.startRequest();
    // The whole run is synchronous: with execStart returning false, execStop and both finish
    // notices follow inside startRequest() itself.
    QCOMPARE(log.entries(),
             (QStringList{"started", "taskStarted", "execStart", "execStop", "taskFinished",
                          "stopped"}));
    QVERIFY(tracker.finish().error.isSuccess());
    QVERIFY(!tracker.finish().cancelled);
}

void tst_HLBgTask::keepsRunningUntilStopped()
{
    TaskLog log;
    LogTracker tracker(log);
    ScriptedTask task(log, true);
    task.addTracker(&tracker);
    task.startRequest();
    // A true start leaves the task running after startRequest() returns.
    QCOMPARE(log.count("stopped"), 0);
    QVERIFY(!task.isCancelRequested());
    task.stopRequest();
    QCOMPARE(log.entries(),
             (QStringList{"started", "taskStarted", "execStart", "onStopRequest", "execStop",
                          "taskFinished", "stopped"}));
    QVERIFY(task.isCancelRequested());
    QVERIFY(tracker.finish().cancelled);
}

void tst_HLBgTask::stopTwiceStopsOnce()
{
    TaskLog log;
    ScriptedTask task(log, true);
    task.startRequest();
    task.stopRequest();
    task.cancel();
    task.stopRequest();
    // onStopRequest runs on each call, cancel() included, while execStop and stopped happen once.
    QCOMPARE(log.count("onStopRequest"), 3);
    QCOMPARE(log.count("execStop"), 1);
    QCOMPARE(log.count("stopped"), 1);
}

void tst_HLBgTask::selfStopInStart_data()
{
    QTest::addColumn<bool>("startResult");
    QTest::newRow("start returns true") << true;
    QTest::newRow("start returns false") << false;
}

void tst_HLBgTask::selfStopInStart()
{
    QFETCH(bool, startResult);
    TaskLog log;
    LogTracker tracker(log);
    ScriptedTask task(log, startResult, true);
    task.addTracker(&tracker);
    task.startRequest();
    QCOMPARE(log.count("execStop"), 1);
    QCOMPARE(log.count("stopped"), 1);
    QCOMPARE(tracker.finishCount(), 1);
    // Stopped by its own request: a cancel, whatever the start said.
    QVERIFY(tracker.finish().cancelled);
    // A later stop after the self-stop must not emit stopped again.
    task.stopRequest();
    QCOMPARE(log.count("stopped"), 1);
}

void tst_HLBgTask::stopBeforeQueuedStart()
{
    TaskLog log;
    ScriptedTask task(log, true);
    QThread worker;
    task.moveToThread(&worker);
    task.startRequest(); // queued: the worker loop is not running yet
    task.stopRequest();
    worker.start();
    QTRY_COMPARE_WITH_TIMEOUT(log.count("stopped"), 1, 5000);
    // The stop request is logged at once in the calling thread, yet the queued start still runs
    // first in the worker, and the stop takes effect only after it.
    QCOMPARE(log.entries(),
             (QStringList{"onStopRequest", "started", "execStart", "execStop", "stopped"}));
    QThread *home = QThread::currentThread();
    // moveToThread must be called from the object's current thread, so the move back runs in the
    // worker and blocks until it is done, before the stack task is destroyed here.
    QMetaObject::invokeMethod(
            &task, [&task, home] { task.moveToThread(home); }, Qt::BlockingQueuedConnection);
    worker.quit();
    QVERIFY(worker.wait(5000));
}

void tst_HLBgTask::abortOnlyIndicates()
{
    TaskLog log;
    ScriptedTask task(log, true);
    task.startRequest();
    task.abort();
    QVERIFY(task.isCancelRequested());
    // abort() only sets the cancel flag; it neither calls onStopRequest nor stops, so the
    // stopRequest() below still ends the task.
    QCOMPARE(log.count("execStop"), 0);
    QCOMPARE(log.count("onStopRequest"), 0);
    task.stopRequest();
    QCOMPARE(log.count("stopped"), 1);
}

void tst_HLBgTask::progressReachesTrackers()
{
    TaskLog log;
    LogTracker first(log);
    LogTracker second(log);
    ScriptedTask task(log, true);
    task.addTracker(&first);
    task.addTracker(&second);
    // No start is needed for progress to be passed on.
    task.setProgress({5, 10, QStringLiteral("step")});
    task.setProgress({10, 12, QString()});
    QCOMPARE(first.progress(), (QList<qint64>{5, 10}));
    QCOMPARE(second.progress(), (QList<qint64>{5, 10}));
    // Each field as told: done, total and the step's text.
    for (const LogTracker *tracker : {&first, &second}) {
        const QList<HLProgressState> states = tracker->progressStates();
        QCOMPARE(states.size(), 2);
        QCOMPARE(states.at(0).done, qint64(5));
        QCOMPARE(states.at(0).total, qint64(10));
        QCOMPARE(states.at(0).text, QStringLiteral("step"));
        QCOMPARE(states.at(1).done, qint64(10));
        QCOMPARE(states.at(1).total, qint64(12));
        QVERIFY(states.at(1).text.isEmpty());
    }
}

void tst_HLBgTask::errorInFinishState()
{
    TaskLog log;
    LogTracker tracker(log);
    ScriptedTask task(log, false);
    task.addTracker(&tracker);
    // An error set before start is carried into the finish state; with no stop request, the finish
    // is not a cancel.
    task.setError(TkError(-3, QStringLiteral("failed"), QStringLiteral("HL")));
    task.startRequest();
    QCOMPARE(tracker.finish().error.code(), -3);
    QCOMPARE(tracker.finish().error.text(), QStringLiteral("failed"));
    QVERIFY(!tracker.finish().cancelled);
}

QTEST_GUILESS_MAIN(tst_HLBgTask)
#include "tst_hlbgtask.moc"
