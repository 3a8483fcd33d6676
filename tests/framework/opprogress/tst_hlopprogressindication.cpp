/*
 * Tests the operation progress indication, a process-wide singleton. It shows one operation at a
 * time in a modal progress dialog and is driven by start, progress and finish calls keyed by an
 * operation id. Operation types decide which outcomes are announced. Background tasks report
 * through a progress tracker that follows one task and queues its start, progress and finish to
 * the indication; a cancel from the dialog goes back through the tracker to the task. waitOpFinish
 * gives a starter the outcome whether or not it was shown. Because the indication and launcher are
 * shared, cleanup resets the indication after every test.
 */
#include "framework/errors/hlerrorindication.h"
#include "framework/errors/hlerrorstdtracker.h"
#include "framework/opprogress/esckeyfilter.h"
#include "framework/opprogress/hlopexecution.h"
#include "framework/opprogress/hlopprogressindication.h"
#include "framework/opprogress/hloptaskprogresstracker.h"
#include "framework/tasks/hlbgsingleshottask.h"
#include "framework/tasks/hlbgtasklauncher.h"
#include "framework/tasks/hloptypedescription.h"
#include "framework/widgets/hlmainwindowtracker.h"
#include "tests/framework/tasks/stopwait.h"
#include "tests/peers/peerwait.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Overrides only the name, so both announcement flags come from the base; finishAnnouncements
// shows that it announces nothing.
class QuietType : public HLOpTypeDescription
{
public:
    QString name() const override { return QStringLiteral("Quiet op"); }
};

// Announces both success and error.
class LoudType : public HLOpTypeDescription
{
public:
    QString name() const override { return QStringLiteral("Loud op"); }
    bool showSuccessMessage() const override { return true; }
    bool showErrorMessage() const override { return true; }
};

// Each says one outcome only, so that the one read for the other is seen.
class SuccessOnlyType : public HLOpTypeDescription
{
public:
    QString name() const override { return QStringLiteral("Cheerful op"); }
    bool showSuccessMessage() const override { return true; }
};

class ErrorOnlyType : public HLOpTypeDescription
{
public:
    QString name() const override { return QStringLiteral("Grim op"); }
    bool showErrorMessage() const override { return true; }
};

// Held by address in HLOpInfo, so they live for the whole run.
const QuietType quiet;
const LoudType loud;
const SuccessOnlyType successOnly;
const ErrorOnlyType errorOnly;

// Reports a progress, then runs until asked to stop (at most 10 s) or, when
// told to, finishes at once with the given error.
class WorkTask : public HLBgSingleShotTask
{
public:
    // With untilCancelled false, process returns the result right after the progress; with true,
    // it first waits for a cancel request.
    explicit WorkTask(bool untilCancelled, const TkError &result = TkError::success())
        : m_untilCancelled(untilCancelled)
        , m_result(result)
    { }

protected:
    void process(TkError &err) override
    {
        // The single progress report, 5 of 10, with the label that cancelStopsTask waits for.
        setProgress({5, 10, QStringLiteral("Half way")});
        QElapsedTimer timer;
        timer.start();
        // Polled every 5 ms; cancelStopsTask checks that the end came well before the time bound.
        while (m_untilCancelled && !isCancelRequested() && timer.elapsed() < 10000)
            QThread::msleep(5);
        // The result is set even after a cancel, so a cancelled WorkTask(true) ends with success,
        // as executionDisablesTheWindow expects.
        err = m_result;
    }

private:
    const bool m_untilCancelled;
    const TkError m_result;
};

// Counts the cancels it is asked for.
class CountingTrigger : public HLCancelTrigger
{
public:
    // Only counts, so a test can tell whether closing the dialog reached the trigger.
    void cancel() override { ++cancels; }
    int cancels = 0;
};

// A fresh Escape press on each call, because events are passed by reference and can be accepted.
QKeyEvent escape()
{
    return QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
}

} // namespace

class tst_HLOpProgressIndication : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void escapeSwallowed();
    void barValue_data();
    void barValue();
    void startBuildsDialog();
    void progressOfOtherOpIgnored();
    void secondStartDropped();
    void disabledDropsStart();
    void finishAnnouncements();
    void waitReturnsWhenNotShown();
    void cancelStopsTask();
    void trackerFollowsOneTask();
    void finishClosesWithoutCancel();
    void waitEndsAtItsLimit();
    // Last: it stops the process-wide launcher.
    void executionDisablesTheWindow();
};

// Finishes any operation still shown and disables the indication, so the next test starts idle and
// disabled, as startBuildsDialog and waitReturnsWhenNotShown assert.
void tst_HLOpProgressIndication::cleanup()
{
    HLOpProgressIndication *indication = HLOpProgressIndication::instance();
    if (indication->currentOp().type)
        indication->showOpFinish(indication->currentOp().opId);
    indication->setEnabled(false);
}

void tst_HLOpProgressIndication::escapeSwallowed()
{
    // The filter is called directly, with no widget to install it on.
    EscKeyFilter filter;
    QObject target;
    QKeyEvent esc = escape();
    // An Escape press is swallowed (true); Return and an Escape release pass through.
    QVERIFY(filter.eventFilter(&target, &esc));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QVERIFY(!filter.eventFilter(&target, &enter));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QVERIFY(!filter.eventFilter(&target, &release));
    // The override is taken too, or the dialog's Escape shortcut cancels.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    // The event starts out ignored, so the acceptance seen after comes from the filter.
    override.ignore();
    QVERIFY(filter.eventFilter(&target, &override));
    QVERIFY(override.isAccepted());

    // In the indication's own dialog Escape neither cancels nor closes.
    HLOpProgressIndication *indication = HLOpProgressIndication::instance();
    indication->setEnabled(true);
    HLOpTaskProgressTracker tracker(quiet, QStringLiteral("esc"), true);
    indication->showOpStart(tracker.opInfo());
    QProgressDialog *dialog = indication->progressDialog();
    QVERIFY(dialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Escape on the shown dialog leaves it visible and not cancelled.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->wasCanceled());
}

void tst_HLOpProgressIndication::barValue_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    // While running, the value stays in 0 to maximum-1: 100 of 100 and 150 of 100 both show 99,
    // and a negative done shows 0.
    QTest::newRow("half") << qint64(50) << qint64(100) << 100 << 50;
    QTest::newRow("done stays below maximum") << qint64(100) << qint64(100) << 100 << 99;
    QTest::newRow("beyond total") << qint64(150) << qint64(100) << 100 << 99;
    QTest::newRow("negative done") << qint64(-5) << qint64(100) << 100 << 0;
    QTest::newRow("total of one") << qint64(0) << qint64(1) << 1 << 0;
    // A total of zero or less gives maximum 0, the busy bar, with value 0.
    QTest::newRow("total zero is busy") << qint64(3) << qint64(0) << 0 << 0;
    QTest::newRow("negative total is busy") << qint64(3) << qint64(-8) << 0 << 0;
    // 2^31-1 fits an int, so it is taken without scaling.
    QTest::newRow("int max") << qint64(10) << qint64(2147483647) << 2147483647 << 10;
    // 2^41 is divided by 1025, the least divisor that brings it below 2^31.
    QTest::newRow("scaled down") << (qint64(1) << 40) << (qint64(1) << 41) << 2145388542
                                 << 1072694271;
    // 2^40 / 1025 gives 1072694271 in the previous row. Here the scaled maximum is 2145388542, so
    // done equal to total again stops one short, at 2145388541.
    QTest::newRow("scaled end") << (qint64(1) << 41) << (qint64(1) << 41) << 2145388542
                                << 2145388541;
}

void tst_HLOpProgressIndication::barValue()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    // barValue is static and needs no dialog.
    const HLOpProgressIndication::BarValue bar = HLOpProgressIndication::barValue(done, total);
    QTEST(bar.maximum, "maximum");
    QTEST(bar.value, "value");
}

void tst_HLOpProgressIndication::startBuildsDialog()
{
    HLOpProgressIndication *indication = HLOpProgressIndication::instance();
    QVERIFY(!indication->isEnabled());
    indication->setEnabled(true);
    // The spy is created after enabling, so it counts only the start and finish changes.
    QSignalSpy stateSpy(indication, &HLOpProgressIndication::stateChanged);

    HLOpTaskProgressTracker plain(quiet, QStringLiteral("plain"), false);
    // Not cancellable: no trigger, so the dialog gets no Cancel button, as checked below.
    QVERIFY(!plain.opInfo().cancelTrigger);
    QWidget window;
    // The dialog's parent is the window registered with the main window tracker.
    HLMainWindowTracker::instance()->setWindow(&window);
    indication->showOpStart(plain.opInfo());
    QCOMPARE(stateSpy.count(), 1);
    QCOMPARE(stateSpy.at(0).at(0).toBool(), true);
    QPointer<QProgressDialog> dialog = indication->progressDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Quiet op"));
    QCOMPARE(dialog->labelText(), QStringLiteral("Quiet op"));
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->parentWidget(), &window);
    QCOMPARE(dialog->minimumWidth(), 300);
    // Shown only after 500 ms, so a quicker operation leaves nothing on screen.
    QCOMPARE(dialog->minimumDuration(), 500);
    // The dialog neither closes nor resets by itself; the finish call decides.
    QVERIFY(!dialog->autoClose());
    QVERIFY(!dialog->autoReset());
    QCOMPARE(dialog->value(), 0);
    QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(dialog->findChildren<QPushButton *>().isEmpty());
    // Finished within the minimum duration: never shown.
    indication->showOpFinish(QStringLiteral("plain"));
    // stateChanged carried true at the start and false at this finish.
    QVERIFY(!dialog->isVisible());
    QCOMPARE(stateSpy.count(), 2);
    QCOMPARE(stateSpy.at(1).at(0).toBool(), false);

    indication->blockIndication(true);
    // Blocking pushes the delay to int max, so the dialog is never shown; unblocking sets 200 ms,
    // not the first 500.
    QCOMPARE(dialog->minimumDuration(), 2147483647);
    indication->blockIndication(false);
    QCOMPARE(dialog->minimumDuration(), 200);

    // The next start replaces the closed dialog; a cancellable one has Cancel.
    HLOpTaskProgressTracker cancellable(quiet, QStringLiteral("c"), true);
    // A cancellable tracker is its own cancel trigger.
    QCOMPARE(cancellable.opInfo().cancelTrigger, &cancellable);
    indication->showOpStart(cancellable.opInfo());
    // The next start removes the old dialog; QTRY allows for a removal that completes in the event
    // loop.
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(indication->progressDialog()->findChildren<QPushButton *>().size(), 1);
}

void tst_HLOpProgressIndication::progressOfOtherOpIgnored()
{
    HLOpProgressIndication *indication = HLOpProgressIndication::instance();
    indication->setEnabled(true);
    HLOpTaskProgressTracker tracker(quiet, QStringLiteral("shown"), false);
    indication->showOpStart(tracker.opInfo());
    QProgressDialog *dialog = indication->progressDialog();
    // Progress for an id other than the shown one changes neither the value nor the label.
    indication->showOpProgress(QStringLiteral("other"), {7, 10, QStringLiteral("Other")});
    QCOMPARE(dialog->value(), 0);
    QCOMPARE(dialog->labelText(), QStringLiteral("Quiet op"));
    // Empty text keeps the type's name as the label; 100 of 100 shows 99, as in barValue.
    indication->showOpProgress(QStringLiteral("shown"), {100, 100, QString()});
    QCOMPARE(dialog->maximum(), 100);
    QCOMPARE(dialog->value(), 99);
    QCOMPARE(dialog->labelText(), QStringLiteral("Quiet op"));
    // A total of 0 turns the bar busy, and non-empty text replaces the label.
    indication->showOpProgress(QStringLiteral("shown"), {3, 0, QStringLiteral("Counting")});
    QCOMPARE(dialog->maximum(), 0);
    QCOMPARE(dialog->labelText(), QStringLiteral("Counting"));
}

void tst_HLOpProgressIndication::secondStartDropped()
{
    HLOpProgressIndication *indication = HLOpProgressIndication::instance();
    indication->setEnabled(true);
    HLOpTaskProgressTracker first(quiet, QStringLiteral("first"), false);
    HLOpTaskProgressTracker second(loud, QStringLiteral("second"), false);
    indication->showOpStart(first.opInfo());
    QProgressDialog *dialog = indication->progressDialog();
    QSignalSpy stateSpy(indication, &HLOpProgressIndication::stateChanged);
    QSignalSpy successSpy(indication, &HLOpProgressIndication::opSuccessFinished);
    // A start while another operation is shown is dropped: the same dialog and current op remain,
    // and its finish is dropped too, emitting nothing.
    indication->showOpStart(second.opInfo());
    QCOMPARE(indication->progressDialog(), dialog);
    QCOMPARE(indication->currentOp().opId, QStringLiteral("first"));
    indication->showOpFinish(QStringLiteral("second"));
    QCOMPARE(indication->currentOp().opId, QStringLiteral("first"));
    QCOMPARE(stateSpy.count(), 0);
    QCOMPARE(successSpy.count(), 0);
}

void tst_HLOpProgressIndication::disabledDropsStart()
{
    HLOpProgressIndication *indication = HLOpProgressIndication::instance();
    QSignalSpy stateSpy(indication, &HLOpProgressIndication::stateChanged);
    HLOpTaskProgressTracker tracker(quiet, QStringLiteral("off"), false);
    // Disabled by cleanup, so the start is dropped: no current op and no state change.
    indication->showOpStart(tracker.opInfo());
    QVERIFY(!indication->currentOp().type);
    QCOMPARE(stateSpy.count(), 0);
}

void tst_HLOpProgressIndication::finishAnnouncements()
{
    HLOpProgressIndication *indication = HLOpProgressIndication::instance();
    indication->setEnabled(true);
    QSignalSpy successSpy(indication, &HLOpProgressIndication::opSuccessFinished);
    QSignalSpy stateSpy(indication, &HLOpProgressIndication::stateChanged);
    QSignalSpy errorSpy(HLErrorIndication::instance(), &HLErrorIndication::error);
    const TkError failure(-9, QStringLiteral("broken"), QStringLiteral("HL"));

    HLOpTaskProgressTracker quietOp(quiet, QStringLiteral("q"), false);
    indication->showOpStart(quietOp.opInfo());
    // The quiet type announces neither outcome, yet every start and finish still emits
    // stateChanged: four in all.
    indication->showOpFinish(QStringLiteral("q"), HLFinishState(TkError::success(), false));
    indication->showOpStart(quietOp.opInfo());
    indication->showOpFinish(QStringLiteral("q"), HLFinishState(failure, false));
    QCOMPARE(successSpy.count(), 0);
    QCOMPARE(errorSpy.count(), 0);
    QCOMPARE(stateSpy.count(), 4);

    HLOpTaskProgressTracker loudOp(loud, QStringLiteral("l"), false);
    indication->showOpStart(loudOp.opInfo());
    // A finish without a state counts as a success.
    indication->showOpFinish(QStringLiteral("l"));
    QCOMPARE(successSpy.count(), 1);
    // Success text is the type name, a colon and a fixed message, with no space between.
    QCOMPARE(successSpy.at(0).at(0).toString(),
             QStringLiteral("Loud op:Operation finished successfully"));
    indication->showOpStart(loudOp.opInfo());
    indication->showOpFinish(QStringLiteral("l"), HLFinishState(failure, false));
    QCOMPARE(errorSpy.count(), 1);
    // The error goes through the error hub as the name, ": Operation finished with error.", the
    // error text and "!".
    const auto description = errorSpy.at(0).at(0).value<QSharedPointer<const HLErrorDescription>>();
    QCOMPARE(description->text(),
             QStringLiteral("Loud op: Operation finished with error. broken!"));

    // A type that tells its successes only, and one that tells its errors only.
    HLOpTaskProgressTracker cheerfulOp(successOnly, QStringLiteral("s"), false);
    indication->showOpStart(cheerfulOp.opInfo());
    // The success-only type's failure is not told: the error count stays 1.
    indication->showOpFinish(QStringLiteral("s"), HLFinishState(failure, false));
    indication->showOpStart(cheerfulOp.opInfo());
    indication->showOpFinish(QStringLiteral("s"));
    QCOMPARE(errorSpy.count(), 1);
    QCOMPARE(successSpy.count(), 2);
    QCOMPARE(successSpy.at(1).at(0).toString(),
             QStringLiteral("Cheerful op:Operation finished successfully"));
    HLOpTaskProgressTracker grimOp(errorOnly, QStringLiteral("g"), false);
    indication->showOpStart(grimOp.opInfo());
    // The error-only type's success is not told: the success count stays 2.
    indication->showOpFinish(QStringLiteral("g"));
    indication->showOpStart(grimOp.opInfo());
    indication->showOpFinish(QStringLiteral("g"), HLFinishState(failure, false));
    QCOMPARE(successSpy.count(), 2);
    QCOMPARE(errorSpy.count(), 2);
    QCOMPARE(errorSpy.at(1).at(0).value<QSharedPointer<const HLErrorDescription>>()->text(),
             QStringLiteral("Grim op: Operation finished with error. broken!"));
}

void tst_HLOpProgressIndication::waitReturnsWhenNotShown()
{
    // Disabled: nothing is shown, yet the starter gets the outcome.
    HLBgTaskLauncher launcher;
    HLOpProgressIndication *indication = HLOpProgressIndication::instance();
    QVERIFY(!indication->isEnabled());
    const TkError failure(-4, QStringLiteral("nope"), QStringLiteral("HL"));
    // Heap objects: the launcher takes the task, and the tracker goes with it, as checked at the
    // end, so both are only watched here.
    auto *task = new WorkTask(false, failure);
    auto *tracker = new HLOpTaskProgressTracker(quiet, QStringLiteral("hidden"), true);
    QPointer<HLOpTaskProgressTracker> trackerWatch(tracker);
    tracker->attachTo(task);
    // Launched while disabled; waitOpFinish still gets the finish by its id.
    launcher.launch(task, false);
    HLFinishState state;
    QVERIFY2(indication->waitOpFinish(QStringLiteral("hidden"), state, stopWaitMs()),
             "the operation's finish did not reach the wait");
    QCOMPARE(state.error.code(), -4);
    QVERIFY(!state.cancelled);

    // Also while another operation is shown.
    indication->setEnabled(true);
    HLOpTaskProgressTracker shown(quiet, QStringLiteral("shown"), false);
    indication->showOpStart(shown.opInfo());
    auto *second = new WorkTask(false);
    (new HLOpTaskProgressTracker(quiet, QStringLiteral("behind"), false))->attachTo(second);
    launcher.launch(second, false);
    QVERIFY2(indication->waitOpFinish(QStringLiteral("behind"), state, stopWaitMs()),
             "the finish of an operation behind the shown one did not reach the wait");
    QVERIFY(state.error.isSuccess());
    // The finish behind it leaves the shown operation current.
    QCOMPARE(indication->currentOp().opId, QStringLiteral("shown"));

    // The tracker goes with its task.
    QTRY_VERIFY(trackerWatch.isNull());
    // This local launcher's threads are stopped and joined before it goes out of scope.
    launcher.stopAll();
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()), "worker threads did not end");
}

void tst_HLOpProgressIndication::cancelStopsTask()
{
    HLBgTaskLauncher launcher;
    HLOpProgressIndication *indication = HLOpProgressIndication::instance();
    indication->setEnabled(true);
    auto *task = new WorkTask(true);
    auto *tracker = new HLOpTaskProgressTracker(quiet, QStringLiteral("long"), true);
    tracker->attachTo(task);
    QSignalSpy progressSpy(tracker, &HLOpTaskProgressTracker::opProgress);
    launcher.launch(task, false);
    // Runs only once the event loop turns, here while waitOpFinish waits; the QTRY macros inside
    // spin it until the start and progress have arrived.
    QTimer::singleShot(0, indication, [indication] {
        // Once the start arrived: Escape does nothing, Cancel stops the task.
        QTRY_VERIFY(indication->progressDialog() && indication->currentOp().type);
        QProgressDialog *dialog = indication->progressDialog();
        QTRY_COMPARE(dialog->labelText(), QStringLiteral("Half way"));
        QCOMPARE(dialog->value(), 5);
        dialog->show();
        QKeyEvent esc = escape();
        // An Escape sent straight to the dialog does not cancel it.
        QCoreApplication::sendEvent(dialog, &esc);
        QVERIFY(!dialog->wasCanceled());
        QPushButton *cancel = dialog->findChild<QPushButton *>();
        QVERIFY(cancel);
        // The dialog's one button is Cancel; the click reaches the tracker, which asks the task to
        // cancel.
        cancel->click();
    });
    QElapsedTimer timer;
    timer.start();
    HLFinishState state;
    QVERIFY2(indication->waitOpFinish(QStringLiteral("long"), state, stopWaitMs()),
             "the cancelled operation did not finish");
    // Ended by the cancel, not by the task's own end after 10 s.
    QVERIFY2(timer.elapsed() < PeerWait::scaledMs(8000, 10000),
             qPrintable(QString::number(timer.elapsed())));
    // A cancelled finish, a single progress, and the operation cleared from the indication.
    QVERIFY(state.cancelled);
    QCOMPARE(progressSpy.count(), 1);
    QVERIFY(!indication->currentOp().type);
    launcher.stopAll();
    QVERIFY2(launcher.waitAllStopped(stopWaitMs()), "worker threads did not end");
}

void tst_HLOpProgressIndication::trackerFollowsOneTask()
{
    HLOpTaskProgressTracker tracker(quiet, QStringLiteral("one"), true);
    QSignalSpy startSpy(&tracker, &HLOpTaskProgressTracker::opStart);
    QSignalSpy progressSpy(&tracker, &HLOpTaskProgressTracker::opProgress);
    QSignalSpy finishSpy(&tracker, &HLOpTaskProgressTracker::opFinish);
    WorkTask a(false), b(false);
    // Before any start, progress and finish are ignored.
    tracker.taskProgress(&a, {1, 2, QString()});
    tracker.taskFinished(&a, HLFinishState());
    QCOMPARE(progressSpy.count() + finishSpy.count(), 0);
    tracker.taskStarted(&a);
    // The first started task is followed; a second start is ignored.
    tracker.taskStarted(&b);
    QCOMPARE(startSpy.count(), 1);
    QCOMPARE(startSpy.at(0).at(0).value<HLOpInfo>().opId, QStringLiteral("one"));
    tracker.taskProgress(&b, {1, 2, QString()});
    tracker.taskFinished(&b, HLFinishState());
    QCOMPARE(progressSpy.count() + finishSpy.count(), 0);
    tracker.taskProgress(&a, {3, 7, QStringLiteral("Reading")});
    QCOMPARE(progressSpy.count(), 1);
    QCOMPARE(progressSpy.at(0).at(0).toString(), QStringLiteral("one"));
    const auto progress = progressSpy.at(0).at(1).value<HLProgressState>();
    QCOMPARE(progress.done, qint64(3));
    QCOMPARE(progress.total, qint64(7));
    QCOMPARE(progress.text, QStringLiteral("Reading"));
    // The cancel reaches the followed task only.
    tracker.cancel();
    QVERIFY(a.isCancelRequested());
    QVERIFY(!b.isCancelRequested());
    const TkError failure(-9, QStringLiteral("broken"), QStringLiteral("HL"));
    // The followed task's finish passes its state on unchanged and forgets the task.
    tracker.taskFinished(&a, HLFinishState(failure, true));
    QCOMPARE(finishSpy.count(), 1);
    QCOMPARE(finishSpy.at(0).at(0).toString(), QStringLiteral("one"));
    QCOMPARE(finishSpy.at(0).at(1).value<HLFinishState>().error, failure);
    QVERIFY(finishSpy.at(0).at(1).value<HLFinishState>().cancelled);
    // Nothing remembered: a cancel now reaches nobody, a new start is taken.
    tracker.cancel();
    QVERIFY(!b.isCancelRequested());
    tracker.taskStarted(&b);
    QCOMPARE(startSpy.count(), 2);
    // Queued to the indication, which is disabled: nothing shown.
    QVERIFY(PeerWait::runDue(10));
    // Once the queued start has run, the disabled indication still has no current op.
    QVERIFY(!HLOpProgressIndication::instance()->currentOp().type);
}

// A shown dialog closes with its operation's end, and a dialog that closes
// tells of a cancel: the end does not cancel the operation it ends.
void tst_HLOpProgressIndication::finishClosesWithoutCancel()
{
    HLOpProgressIndication *indication = HLOpProgressIndication::instance();
    indication->setEnabled(true);
    CountingTrigger trigger;
    // Built directly, with a counting trigger in place of a tracker.
    indication->showOpStart(HLOpInfo(&quiet, QStringLiteral("shown"), &trigger));
    QPointer<QProgressDialog> dialog = indication->progressDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->findChildren<QPushButton *>().size(), 1);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The finish hides the dialog without deleting it and does not call the trigger.
    indication->showOpFinish(QStringLiteral("shown"));
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(trigger.cancels, 0);
    // Its Cancel button does reach the trigger.
    indication->showOpStart(HLOpInfo(&quiet, QStringLiteral("again"), &trigger));
    // The new start's dialog has a single button: Cancel.
    indication->progressDialog()->findChild<QPushButton *>()->click();
    QCOMPARE(trigger.cancels, 1);
}

// A wait whose operation does not end in time says so at its limit, not
// before, and gives the starting state.
void tst_HLOpProgressIndication::waitEndsAtItsLimit()
{
    HLOpProgressIndication *indication = HLOpProgressIndication::instance();
    HLFinishState state(TkError(-1, QStringLiteral("old"), QStringLiteral("HL")), true);
    QElapsedTimer timer;
    timer.start();
    // A 100 ms limit on an id never started returns false, and only after the limit.
    QVERIFY(!indication->waitOpFinish(QStringLiteral("never"), state, 100));
    QVERIFY2(timer.elapsed() >= 100, qPrintable(QString::number(timer.elapsed())));
    // On timeout the starting state is replaced by success, not cancelled.
    QCOMPARE(state.error, TkError::success());
    QVERIFY(!state.cancelled);
    // Its end after the wait gave up reaches no later wait of another id.
    indication->showOpFinish(QStringLiteral("never"), HLFinishState(TkError(), true));
    // A zero limit on another id: the late finish of "never" is not taken for it.
    QVERIFY(!indication->waitOpFinish(QStringLiteral("other"), state, 0));
}

// A task run from a dialog: the window is disabled while it runs and enabled
// again after; the finish state comes back; the error tracker goes with
// the task.
void tst_HLOpProgressIndication::executionDisablesTheWindow()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *task = new WorkTask(true);
    QPointer<HLBgTask> taskWatch(task);
    // Handed to run, which removes it along with the task, as checked at the end.
    QPointer<HLErrorStdTracker> errors(HLOpExecution::newErrorTracker());
    bool disabledWhileRunning = false;
    QTimer::singleShot(0, &window, [&] {
        // Waits until the task runs on a worker thread, then reads the window state and asks the
        // task to stop.
        QTRY_VERIFY(taskWatch && taskWatch->thread() != QThread::currentThread());
        disabledWhileRunning = !window.isEnabled();
        taskWatch->stopRequest();
    });
    const HLFinishState state
            = HLOpExecution::run(task, errors, quiet, QStringLiteral("exec"), &window);
    QVERIFY(disabledWhileRunning);
    QVERIFY(window.isEnabled());
    // A stop request ends WorkTask(true) as cancelled, with the success result it sets.
    QVERIFY(state.cancelled);
    QVERIFY(state.error.isSuccess());
    QTRY_VERIFY(taskWatch.isNull());
    QTRY_VERIFY(errors.isNull());
    // The shared launcher's threads are stopped and joined before the program ends.
    HLBgTaskLauncher::instance()->stopAll();
    QVERIFY2(HLBgTaskLauncher::instance()->waitAllStopped(stopWaitMs()),
             "worker threads did not end");
}

// Full application main, because the tests build widgets and dialogs.
QTEST_MAIN(tst_HLOpProgressIndication)
#include "tst_hlopprogressindication.moc"
